// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/catalogue.h"

class QLockFile;
class QTimer;
class QWidget;

namespace Pitwright {

class CockpitDocument;
class Prompts;

// What a recovery file keeps of a layout with unsaved changes: enough to put
// the player's work back on the same picture after a crash or a power cut.
struct RecoveredLayout {
    QString picturePath;
    QByteArray pictureHash;  // SHA-256 of the picture's bytes when it was opened
    CockpitResolution resolution = CockpitResolution::SVGA;
    CockpitLayout layout{};
    int lcdUnitX = 0;
    bool layoutShown = false;
    std::array<bool, InstrumentCount> visible{};
    std::array<bool, InstrumentCount> locked{};
    std::vector<const Instrument*> selection;  // the primary last
    QDateTime written;
};

// The recovery file's text (JSON) and back; nothing for a file that is not
// one or holds a value out of its range.
QByteArray recoveryFileText(const RecoveredLayout& recovered);
std::optional<RecoveredLayout> parseRecoveryFile(const QByteArray& text);

// Keeps, while the document has unsaved changes, a recovery file under
// $XDG_STATE_HOME/Pitwright/recovery/, written atomically a moment after a
// change (a drag writes it once a second at most, not at every step) and
// removed when the changes are saved, undone or discarded, and at a clean
// exit. Every copy of the program has its own file and holds a lock beside
// it; a file whose lock nobody holds was left by a copy that ended
// uncleanly, and the next start offers it back.
class LayoutRecovery : public QObject {
    Q_OBJECT
public:
    // Opens a picture for a restore (false when it could not be opened).
    using PictureOpener = std::function<bool(const QString& path, CockpitResolution resolution)>;

    LayoutRecovery(CockpitDocument& document, Prompts& prompts, QWidget& frame,
                   PictureOpener openPicture, const QString& folder);
    ~LayoutRecovery() override;  // a clean exit: the file goes

    // The wait between a change and the write.
    static constexpr int WriteDelayMs = 1000;

    // Offers the layouts left by copies that ended uncleanly, newest first:
    // "Restore the unsaved layout of CPITHI.PCX from 14:32?" A restore opens
    // the picture and puts the layout back as one undo step; after it, the
    // rest wait for the next start.
    void offerLeftLayouts();

    QString recoveryFilePath() const;
    // Writes (or removes) the file now, as the timer would.
    void writeNow();

private:
    void changed();
    void pictureChanged();
    void removeFile();
    RecoveredLayout current() const;
    bool restore(const RecoveredLayout& recovered);

    CockpitDocument& document_;
    Prompts& prompts_;
    QWidget& frame_;
    PictureOpener openPicture_;
    QString folder_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
    QTimer* timer_ = nullptr;
    QByteArray pictureHash_;
    bool failureReported_ = false;
};

}  // namespace Pitwright
