// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Prompts;
class StatusSink;
struct PaintingLink;

// The painting imported again the way its link says: the PCX's bytes.
// Raises PictureSourceError when the painting cannot be read or has another
// size than the link takes.
std::vector<std::uint8_t> reimportPainting(const PaintingLink& link);

// The painter's loop: the open cockpit picture followed on disk, and the
// painting it was imported from imported again at each save.
//
// When the picture's file changes (saved from the graphics program), its new
// pixels are shown, the layout, the selection, the zoom and the history
// staying. While the picture is linked to a painting, each save of the
// painting is imported again with the link's settings, written over the
// picture atomically and shown. Editors that save by writing a new file and
// renaming it over the old one are followed as well as those that write in
// place: the folders are watched too. A file is read once it has been still
// for a moment (a save comes in pieces); one that cannot be read (half
// written, another size) leaves the last good picture, and the status bar's
// link panel says why. A picture that another program changed since the
// link wrote it is not replaced without asking.
class PaintingWatch : public QObject {
    Q_OBJECT
public:
    PaintingWatch(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts,
                  StatusSink& status, QWidget& frame, QObject* parent);
    ~PaintingWatch() override;

    // How long a changed file is left alone before it is read.
    void setSettleTime(int milliseconds);
    // Looks at both files now, as the settle timer does.
    void checkFiles();

signals:
    // A check found the files as they were, or showed what changed.
    void filesChecked();

private:
    // A file's identity and last change: a save by rename gives another
    // inode, a save in place another time or size.
    struct Signature {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed{};
        std::uintmax_t inode = 0;
        friend bool operator==(const Signature&, const Signature&) = default;
    };
    static std::optional<Signature> signatureOf(const QString& path);

    void follow();
    void watchAgain();
    void somethingChanged();
    void checkPicture();
    void checkPainting();
    bool showPictureBytes(const std::vector<std::uint8_t>& bytes, QString& problem);
    void showLinkState(const QString& text = {});

    CockpitDocument& document_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    StatusSink& status_;
    QWidget& frame_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settleTimer_ = nullptr;

    QString picture_;   // the open picture's path, empty for none
    QString painting_;  // the linked painting's path, empty for none
    // The picture's file as last shown (or written by the link).
    std::vector<std::uint8_t> shownBytes_;
    // Another program wrote the picture after the link did.
    bool changedElsewhere_ = false;
    bool checking_ = false;
    std::optional<Signature> paintingSeen_;
};

}  // namespace Pitwright
