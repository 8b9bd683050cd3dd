// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pictureimport/painting_watch.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/pcx.h"
#include "core/whole_file_read.h"
#include "gui/commands/command_registry.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"
#include "gui/prompts/status_sink.h"
#include "gui/document/cockpit_document.h"
#include "gui/pictureimport/picture_source.h"

namespace Pitwright {

namespace {

// Long enough for a save to finish writing, short enough that the new
// picture shows within a second.
constexpr int DefaultSettleTime = 250;

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString withStop(QString text) {
    // Lets an error text run into the next sentence: "bad header" becomes "bad header.", while ""
    // stays empty.
    if (!text.isEmpty() && !text.endsWith('.')) text += '.';
    return text;
}

}  // namespace

// Returns the bytes the picture file would hold after importing the painting again. An unscaled
// link needs exactly the size recorded in link.how; a scaled one takes any size.
std::vector<std::uint8_t> reimportPainting(const PaintingLink& link) {
    const RgbPicture painting = readSourcePicture(link.painting);
    if (!link.scaled && (painting.width != link.how.width || painting.height != link.how.height))
        throw PictureSourceError(QStringLiteral("%1 is %2x%3, and the picture takes %4x%5 without "
                                                "scaling")
                                     .arg(fileName(link.painting))
                                     .arg(painting.width)
                                     .arg(painting.height)
                                     .arg(link.how.width)
                                     .arg(link.how.height)
                                     .toStdString());
    return importPicture(painting, link.palette, link.how);
}

// File and folder changes start the single-shot settle timer, whose timeout runs checkFiles. A new
// picture or link in the document runs follow, which resets the baselines and what is watched.
PaintingWatch::PaintingWatch(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts,
                             StatusSink& status, QWidget& frame, QObject* parent)
    : QObject(parent),
      document_(document),
      commands_(commands),
      prompts_(prompts),
      status_(status),
      frame_(frame),
      watcher_(new QFileSystemWatcher(this)),
      settleTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("PaintingWatch"));
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(DefaultSettleTime);
    connect(settleTimer_, &QTimer::timeout, this,
            [this] { commands_.guarded([this] { checkFiles(); }); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &PaintingWatch::somethingChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
            &PaintingWatch::somethingChanged);
    const auto follow = [this] { commands_.guarded([this] { this->follow(); }); };
    connect(&document_, &CockpitDocument::pictureChanged, this, follow);
    connect(&document_, &CockpitDocument::paintingLinkChanged, this, follow);
    commands_.on(Commands::UnlinkPainting, this, [this] { document_.unlinkPainting(); });
}

PaintingWatch::~PaintingWatch() = default;

void PaintingWatch::setSettleTime(int milliseconds) {
    // Takes effect at the next start of the timer.
    settleTimer_->setInterval(milliseconds);
}

// Size, write time and, off Windows, the inode. A save that replaces the file by rename, with the
// same size and time, still differs by inode. A path that is not a regular file has no signature,
// which checkPainting treats as nothing to do.
std::optional<PaintingWatch::Signature> PaintingWatch::signatureOf(const QString& path) {
    const std::filesystem::path file = nativePath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    Signature signature;
    signature.size = std::filesystem::file_size(file, error);
    signature.changed = std::filesystem::last_write_time(file, error);
#ifndef _WIN32
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) signature.inode = status.st_ino;
#endif
    if (error) return std::nullopt;
    return signature;
}

// What is watched follows the document: the open picture, and the painting
// while the picture is linked to it, each with its folder (a save by rename
// ends the watch of the file it replaced).
void PaintingWatch::follow() {
    const QString picture = document_.hasPicture() ? document_.picturePath() : QString();
    // A new picture path takes the file's current bytes as the baseline that later reads are
    // compared with. If it cannot be read, the baseline stays empty.
    if (picture != picture_) {
        picture_ = picture;
        shownBytes_.clear();
        changedElsewhere_ = false;
        if (!picture_.isEmpty()) {
            try {
                shownBytes_ = readFileBytes(nativePath(picture_), CockpitPictureSizeLimit);
            } catch (const FileReadError&) {
                // Not followed until it can be read: any file there then is new.
            }
        }
    }
    const std::optional<PaintingLink>& link = document_.paintingLink();
    const QString painting = link ? link->painting : QString();
    if (painting != painting_) {
        painting_ = painting;
        // Taking the painting's signature at link time keeps a painting that already exists from
        // being imported again at once.
        paintingSeen_ = painting_.isEmpty() ? std::nullopt : signatureOf(painting_);
        changedElsewhere_ = false;
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    // Everything is dropped and re-added, so files no longer followed, and their folders, stop
    // being watched.
    if (!watched.isEmpty()) watcher_->removePaths(watched);
    watchAgain();
    showLinkState();
}

// Adds what exists of the files and their folders and is not watched yet.
void PaintingWatch::watchAgain() {
    QStringList paths;
    // Folders are watched as well: a save by rename ends the file's watch, and the folder's change
    // then reports the new file.
    for (const QString& file : {picture_, painting_}) {
        if (file.isEmpty()) continue;
        const QFileInfo info(file);
        if (info.isFile()) paths << info.absoluteFilePath();
        if (info.dir().exists()) paths << info.absolutePath();
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    // Picture and painting often share a folder; each path is added once, and only if not already
    // watched.
    paths.removeDuplicates();
    paths.removeIf([&](const QString& path) { return watched.contains(path); });
    if (!paths.isEmpty()) watcher_->addPaths(paths);
}

void PaintingWatch::somethingChanged() {
    // A file renamed over or removed is no longer watched; its successor is.
    watchAgain();
    // Not restarted by each piece of a save: a folder that never stands
    // still would otherwise never be looked at.
    if (!settleTimer_->isActive()) settleTimer_->start();
}

void PaintingWatch::checkFiles() {
    // A pending timeout is covered by this check.
    settleTimer_->stop();
    // A question asked below lets the event loop run: a check it starts waits.
    if (checking_) return settleTimer_->start();
    checking_ = true;
    // Clears the flag on every return and on an exception.
    const auto done = qScopeGuard([this] { checking_ = false; });
    watchAgain();
    // The picture is checked first, so a change by another program sets changedElsewhere_ before
    // checkPainting decides whether to ask.
    checkPicture();
    checkPainting();
    emit filesChecked();
}

bool PaintingWatch::showPictureBytes(const std::vector<std::uint8_t>& bytes, QString& problem) {
    PcxPalette table{};
    // The document stays untouched unless the bytes decode and have the open picture's size;
    // otherwise problem says why.
    const std::optional<DecodedBitmap> bitmap = PcxDecoder(table).LoadFromMemory(bytes);
    const QImage image = bitmap ? toQImage(*bitmap) : QImage();
    if (image.isNull()) {
        problem = QStringLiteral("it is no picture that can be decoded");
        return false;
    }
    // The picture area stays: the new picture must fill it as the old one did.
    const QSize wanted = document_.picture().isNull()
                             ? QSize(document_.pictureSize().width, document_.pictureSize().height)
                             : document_.picture().size();
    if (image.size() != wanted) {
        // For example, "it is 320x200, and the picture open is 640x480".
        problem = QStringLiteral("it is %1x%2, and the picture open is %3x%4")
                      .arg(image.width())
                      .arg(image.height())
                      .arg(wanted.width())
                      .arg(wanted.height());
        return false;
    }
    document_.refreshPicture(image);
    return true;
}

void PaintingWatch::checkPicture() {
    if (picture_.isEmpty() || !QFileInfo(picture_).isFile())
        return;  // between a remove and a rename
    std::vector<std::uint8_t> bytes;
    QString problem;
    try {
        bytes = readFileBytes(nativePath(picture_), CockpitPictureSizeLimit);
    } catch (const FileMissingError&) {
        return;
    } catch (const FileReadError& error) {
        problem = QString::fromStdString(error.what());
    }
    // A write by checkPainting sets shownBytes_ to what it wrote, so the watcher's report of that
    // write ends here.
    if (problem.isEmpty() && bytes == shownBytes_) return;
    if (problem.isEmpty() && showPictureBytes(bytes, problem)) {
        shownBytes_ = std::move(bytes);
        // Only a linked picture can be overwritten by the painting; this marks that another
        // program's change would be lost.
        if (!painting_.isEmpty()) changedElsewhere_ = true;
        showLinkState(fileName(picture_) + QStringLiteral(" changed on disk and is shown again."));
        return;
    }
    // A read or decode failure leaves shownBytes_ as it was, and the document keeps showing the
    // old picture.
    showLinkState(fileName(picture_) + " changed on disk but cannot be shown: " +
                  withStop(problem) + " The last good picture stays.");
}

void PaintingWatch::checkPainting() {
    const std::optional<PaintingLink> link = document_.paintingLink();
    if (!link || painting_.isEmpty()) return;
    const std::optional<Signature> seen = signatureOf(painting_);
    // No signature (mid-save, or removed) or an unchanged one means nothing to do.
    if (!seen || seen == paintingSeen_) return;
    // Recorded before the import, so a painting that fails to import is not tried again until it
    // changes once more.
    paintingSeen_ = seen;
    const QString painting = fileName(painting_), picture = fileName(picture_);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = reimportPainting(*link);
    } catch (const PictureSourceError& error) {
        showLinkState(painting +
                      " cannot be imported: " + withStop(QString::fromStdString(error.what())) +
                      " The last good picture stays.");
        return;
    }
    // An identical result is not written.
    if (bytes == shownBytes_) {
        showLinkState(painting + QStringLiteral(" saved: the picture stays the same."));
        return;
    }
    // Replacing would discard changes made to the picture after the last import; the painter
    // chooses.
    if (changedElsewhere_) {
        if (!prompts_.confirm(&frame_, picture_ +
                                           " was changed by another program since it was "
                                           "imported from " +
                                           painting +
                                           ". Replace it with the painting imported again?")) {
            // The confirm ran the event loop, so the link may already be gone.
            if (document_.paintingLink()) document_.unlinkPainting();
            showLinkState("The link to " + painting + " is dropped: " + picture +
                          " keeps the other program's changes.");
            return;
        }
    }
    // The painter may have closed the picture or dropped the link meanwhile.
    if (!document_.paintingLink() || document_.paintingLink()->painting != link->painting) return;
    std::vector<std::filesystem::path> inputs{nativePath(link->painting)};
    if (!link->paletteFile.isEmpty()) inputs.push_back(nativePath(link->paletteFile));
    try {
        // On a failure shownBytes_ stays as it was, and the file keeps its last contents.
        writeFileAtomically(nativePath(picture_), bytes, inputs);
    } catch (const FileWriteError& error) {
        showLinkState(painting + " was imported again, but " + picture +
                      " cannot be written: " + withStop(QString::fromStdString(error.what())) +
                      " The last good picture stays.");
        return;
    }
    QString problem;
    if (!showPictureBytes(bytes, problem)) {
        showLinkState(painting + " was imported again, but cannot be shown: " + withStop(problem));
        return;
    }
    // The written bytes become the baseline, so checkPicture ignores the watcher's report of this
    // write.
    shownBytes_ = std::move(bytes);
    changedElsewhere_ = false;
    showLinkState(
        QStringLiteral("%1 imported again into %2 at %3.")
            .arg(painting, picture, QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

void PaintingWatch::showLinkState(const QString& text) {
    // An empty text shows the standing link state; any other text replaces it.
    if (!text.isEmpty()) {
        status_.setStatusText(StatusPanels::Link, text);
        return;
    }
    status_.setStatusText(StatusPanels::Link,
                          painting_.isEmpty() ? QString() : "Linked to " + fileName(painting_));
}

}  // namespace Pitwright
