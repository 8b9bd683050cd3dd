// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/layout_recovery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <limits>

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/whole_file_read.h"
#include "gui/document/cockpit_document.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"

namespace Pitwright {

namespace {

// parseRecoveryFile rejects any file whose format string or version differs from these.
const QString Format = QStringLiteral("pitwright-recovery");
constexpr int FormatVersion = 1;
// A recovery file is a few kilobytes; anything far larger is not one.
constexpr std::size_t RecoveryFileLimit = 1u << 20;

// The fixed-size shape name is turned into the text written to the file; instrumentsNamed looks it
// up again by instrumentByShapeName.
QString shapeName(const Instrument& instrument) {
    return QString::fromLatin1(instrument.shapeName.data(),
                               static_cast<qsizetype>(instrument.shapeName.size()));
}

// Lists the displays whose flag equals `wanted`, in number order: visibility is stored as the
// hidden ones, locks as the locked ones.
QJsonArray namesWhere(const std::array<bool, InstrumentCount>& flags, bool wanted) {
    QJsonArray names;
    for (int number = 0; number < InstrumentCount; ++number)
        if (flags[static_cast<std::size_t>(number)] == wanted)
            names.append(shapeName(instrumentByNumber(number)));
    return names;
}

// All or nothing: a value that is not an array, an entry that is not a string, or an unknown name
// rejects the whole list. An empty array gives an empty list.
std::optional<std::vector<const Instrument*>> instrumentsNamed(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    std::vector<const Instrument*> instruments;
    for (const QJsonValue& name : value.toArray()) {
        const Instrument* instrument =
            name.isString() ? instrumentByShapeName(name.toString().toStdString()) : nullptr;
        if (!instrument) return std::nullopt;
        instruments.push_back(instrument);
    }
    return instruments;
}

// Accepts only a JSON number that is whole and within int range, e.g. 12.0 gives 12, while 12.5 or
// 3e9 give nothing.
std::optional<int> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != static_cast<double>(static_cast<long long>(number)) ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

// Hex SHA-256 of the picture's bytes, read up to CockpitPictureSizeLimit; a read failure gives an
// empty array, which restore takes as a picture it cannot open.
QByteArray hashOfFile(const QString& path) {
    try {
        const std::vector<std::uint8_t> bytes =
            readFileBytes(nativePath(path), CockpitPictureSizeLimit);
        return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size())),
                                        QCryptographicHash::Sha256)
            .toHex();
    } catch (const FileReadError&) {
        return {};
    }
}

// "14:32" today, "2026-12-12 14:32" on another day.
QString whenWritten(const QDateTime& written) {
    // Compares the local date with today to pick the short or the long form.
    const QDateTime local = written.toLocalTime();
    return local.date() == QDate::currentDate() ? local.toString("HH:mm")
                                                : local.toString("yyyy-MM-dd HH:mm");
}

}  // namespace

// Times are stored in UTC with milliseconds. The selection keeps the order it is given, and
// current() puts the primary last, where restore takes it from.
QByteArray recoveryFileText(const RecoveredLayout& recovered) {
    QJsonObject root;
    root["format"] = Format;
    root["version"] = FormatVersion;
    root["written"] = recovered.written.toUTC().toString(Qt::ISODateWithMs);
    root["picture"] = recovered.picturePath;
    root["pictureSha256"] = QString::fromLatin1(recovered.pictureHash);
    // Any resolution other than SVGA is written as "VGA".
    root["resolution"] = recovered.resolution == CockpitResolution::SVGA ? "SVGA" : "VGA";
    QJsonArray values;
    for (LayoutValue value : recovered.layout.values) values.append(value);
    root["layout"] = values;
    root["lcdUnitX"] = recovered.lcdUnitX;
    root["layoutShown"] = recovered.layoutShown;
    root["hidden"] = namesWhere(recovered.visible, false);
    root["locked"] = namesWhere(recovered.locked, true);
    QJsonArray selection;
    for (const Instrument* instrument : recovered.selection)
        selection.append(shapeName(*instrument));
    root["selection"] = selection;
    return QJsonDocument(root).toJson();
}

std::optional<RecoveredLayout> parseRecoveryFile(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) return std::nullopt;
    const QJsonObject root = json.object();
    // A missing version reads as 0 and so fails the check.
    if (root["format"].toString() != Format || root["version"].toInt() != FormatVersion)
        return std::nullopt;
    RecoveredLayout recovered;
    recovered.written = QDateTime::fromString(root["written"].toString(), Qt::ISODateWithMs);
    recovered.picturePath = root["picture"].toString();
    recovered.pictureHash = root["pictureSha256"].toString().toLatin1();
    const QString resolution = root["resolution"].toString();
    if (resolution != "SVGA" && resolution != "VGA") return std::nullopt;
    recovered.resolution = resolution == "SVGA" ? CockpitResolution::SVGA : CockpitResolution::VGA;
    const QJsonArray values = root["layout"].toArray();
    // Needs exactly LayoutValueCount values, a non-empty picture path and a readable time.
    if (values.size() != LayoutValueCount || recovered.picturePath.isEmpty() ||
        !recovered.written.isValid())
        return std::nullopt;
    for (int index = 0; index < LayoutValueCount; ++index) {
        const std::optional<int> value = wholeNumber(values[index]);
        if (!value) return std::nullopt;
        recovered.layout[index] = *value;
    }
    const std::optional<int> lcdUnitX = wholeNumber(root["lcdUnitX"]);
    const auto hidden = instrumentsNamed(root["hidden"]);
    const auto locked = instrumentsNamed(root["locked"]);
    const auto selection = instrumentsNamed(root["selection"]);
    if (!lcdUnitX || !hidden || !locked || !selection || !root["layoutShown"].isBool())
        return std::nullopt;
    recovered.lcdUnitX = *lcdUnitX;
    recovered.layoutShown = root["layoutShown"].toBool();
    // Every display starts visible and only the listed ones are hidden, so a display named in
    // neither list is shown.
    recovered.visible.fill(true);
    for (const Instrument* instrument : *hidden)
        recovered.visible[static_cast<std::size_t>(instrument->number)] = false;
    for (const Instrument* instrument : *locked)
        recovered.locked[static_cast<std::size_t>(instrument->number)] = true;
    recovered.selection = *selection;
    return recovered;
}

// The object is a child of the document, so Qt deletes it with the document. Its id, process id
// plus start time in milliseconds, names both its lock file and its recovery file.
LayoutRecovery::LayoutRecovery(CockpitDocument& document, Prompts& prompts, QWidget& frame,
                               PictureOpener openPicture, const QString& folder)
    : QObject(&document),
      document_(document),
      prompts_(prompts),
      frame_(frame),
      openPicture_(std::move(openPicture)),
      folder_(folder) {
    setObjectName("LayoutRecovery");
    // Unique among the copies running and the files left by those that ended.
    id_ = QString("%1-%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QDateTime::currentMSecsSinceEpoch());
    // Creates the folder before the lock file is made inside it.
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(folder_ + id_ + ".lock");
    // Held for the whole run; a lock file whose owner is gone is stale.
    lock_->setStaleLockTime(0);
    // One attempt without waiting; the lock marks this copy as running to offerLeftLayouts in
    // other copies.
    lock_->tryLock(0);

    // Single-shot and started only when idle, so a run of changes writes once, at most
    // WriteDelayMs after the first change, and later changes do not push the write back.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(WriteDelayMs);
    connect(timer_, &QTimer::timeout, this, &LayoutRecovery::writeNow);
    connect(&document_, &CockpitDocument::pictureChanged, this, &LayoutRecovery::pictureChanged);
    connect(&document_, &CockpitDocument::modifiedChanged, this, &LayoutRecovery::changed);
    connect(&document_, &CockpitDocument::layoutReset, this, &LayoutRecovery::changed);
    connect(&document_, &CockpitDocument::instrumentMoved, this, &LayoutRecovery::changed);
    connect(&document_, &CockpitDocument::visibilityChanged, this, &LayoutRecovery::changed);
    connect(&document_, &CockpitDocument::lockChanged, this, &LayoutRecovery::changed);
    connect(&document_, &CockpitDocument::selectionChanged, this, &LayoutRecovery::changed);
}

LayoutRecovery::~LayoutRecovery() {
    removeFile();
    if (lock_) lock_->unlock();
}

QString LayoutRecovery::recoveryFilePath() const {
    return folder_ + id_ + ".recovery";
}

// The hash is taken when a picture opens or closes; the file carries it so restore can tell
// whether the picture's bytes have changed since.
void LayoutRecovery::pictureChanged() {
    pictureHash_ = document_.hasPicture() ? hashOfFile(document_.picturePath()) : QByteArray();
    changed();
}

void LayoutRecovery::changed() {
    // Any change while the document is unmodified cancels a pending write and deletes the file.
    if (!document_.isModified()) {
        // Saved, undone back or discarded: nothing is left to recover.
        timer_->stop();
        removeFile();
        return;
    }
    if (!timer_->isActive()) timer_->start();
}

// Selection order: the others in list order, then the primary; e.g. selection() [A, B, C] with
// primary A is stored as [B, C, A].
RecoveredLayout LayoutRecovery::current() const {
    RecoveredLayout state;
    state.picturePath = document_.picturePath();
    state.pictureHash = pictureHash_;
    state.resolution = document_.resolution();
    state.layout = document_.CurrentLayout();
    state.lcdUnitX = document_.LcdUnitX();
    state.layoutShown = document_.layoutShown();
    for (int number = 0; number < InstrumentCount; ++number) {
        const Instrument& instrument = instrumentByNumber(number);
        state.visible[static_cast<std::size_t>(number)] = document_.isVisible(instrument);
        state.locked[static_cast<std::size_t>(number)] = document_.isLocked(instrument);
    }
    for (const Instrument* instrument : document_.selection())
        if (instrument != document_.selected()) state.selection.push_back(instrument);
    if (document_.selected()) state.selection.push_back(document_.selected());
    state.written = QDateTime::currentDateTimeUtc();
    return state;
}

// Called by the timer and by restore; it checks isModified again because the document may have
// been saved or undone since the timer started.
void LayoutRecovery::writeNow() {
    timer_->stop();
    if (!document_.isModified()) {
        removeFile();
        return;
    }
    const QByteArray text = recoveryFileText(current());
    try {
        QDir().mkpath(folder_);
        // The atomic write replaces the recovery file as a whole.
        writeFileAtomically(nativePath(recoveryFilePath()),
                            std::span(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                      static_cast<std::size_t>(text.size())));
    } catch (const FileWriteError& error) {
        // Said once: the box would otherwise come back at every change.
        if (failureReported_) return;
        // Once set, the flag stays set for the rest of the run, even after later writes succeed.
        failureReported_ = true;
        prompts_.error(&frame_, "Unable to keep a recovery copy of the layout: " +
                                    QString::fromStdString(error.what()));
    }
}

void LayoutRecovery::removeFile() {
    QFile::remove(recoveryFilePath());
}

// Offers the recovery files of copies that are no longer running, newest first, and stops after
// the first restore or the first Esc. Unreadable files are deleted without asking.
void LayoutRecovery::offerLeftLayouts() {
    struct LeftLayout {
        QString file;
        RecoveredLayout recovered;
        std::unique_ptr<QLockFile> lock;
    };
    std::vector<LeftLayout> left;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({"*.recovery"}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        // The base name is the other copy's id, e.g. "1234-1700.recovery" gives "1234-1700", which
        // names its lock file.
        const QString id = file.completeBaseName();
        if (id == id_) continue;
        // Taken while offered, so a second copy starting now does not offer it too.
        auto lock = std::make_unique<QLockFile>(folder_ + id + ".lock");
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;  // its copy is still running
        std::optional<RecoveredLayout> recovered;
        try {
            const std::vector<std::uint8_t> bytes =
                readFileBytes(nativePath(file.filePath()), RecoveryFileLimit);
            recovered = parseRecoveryFile(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<qsizetype>(bytes.size())));
        } catch (const FileReadError&) {
        }
        if (!recovered) {
            // Not a recovery file this program can read: nothing to put back.
            QFile::remove(file.filePath());
            lock->unlock();
            continue;
        }
        left.push_back({file.filePath(), *recovered, std::move(lock)});
    }
    // Newest first, by the time stored in the file, not by its name.
    std::sort(left.begin(), left.end(), [](const LeftLayout& a, const LeftLayout& b) {
        return a.recovered.written > b.recovered.written;
    });
    for (LeftLayout& offer : left) {
        const QString question = "Restore the unsaved layout of " +
                                 QFileInfo(offer.recovered.picturePath).fileName() + " from " +
                                 whenWritten(offer.recovered.written) + "?";
        const int answer = prompts_.choose(&frame_, question, {"&Restore", "&Discard"}, -1);
        // Discard deletes the file and goes on to the next offer.
        if (answer == 1) {
            QFile::remove(offer.file);
            offer.lock->unlock();
            continue;
        }
        // Esc keeps the file for the next start; so does a picture that
        // cannot be opened now.
        if (answer != 0 || !restore(offer.recovered)) return;
        QFile::remove(offer.file);
        offer.lock->unlock();
        // Only one layout is put back per start: the offers left are kept for the next start.
        return;
    }
}

// Hashes the picture before opening it: an unreadable picture or a failed open leaves the recovery
// file where it is and returns false.
bool LayoutRecovery::restore(const RecoveredLayout& recovered) {
    const QString name = QFileInfo(recovered.picturePath).fileName();
    const QByteArray hash = hashOfFile(recovered.picturePath);
    if (hash.isEmpty() || !openPicture_ ||
        !openPicture_(recovered.picturePath, recovered.resolution)) {
        prompts_.error(&frame_, "Unable to open " + recovered.picturePath +
                                    "; the unsaved layout is kept for the next start.");
        return false;
    }
    QUndoStack& history = document_.undoStack();
    // The layout, the hidden displays and the locks become a single history step under this name.
    history.beginMacro(QStringLiteral("Restore Unsaved Layout"));
    // showLayout makes every display visible, so the hidden ones are hidden again after it.
    document_.showLayout(recovered.layout, recovered.lcdUnitX,
                         QStringLiteral("Restore Unsaved Layout"), recovered.layoutShown);
    for (int number = 0; number < InstrumentCount; ++number) {
        const Instrument& instrument = instrumentByNumber(number);
        if (!recovered.visible[static_cast<std::size_t>(number)])
            document_.setVisible(instrument, false);
    }
    std::vector<const Instrument*> locked;
    std::vector<const Instrument*> unlocked;
    for (int number = 0; number < InstrumentCount; ++number)
        (recovered.locked[static_cast<std::size_t>(number)] ? locked : unlocked)
            .push_back(&instrumentByNumber(number));
    // Locks are set both ways so every display matches the file, whatever the document held
    // before.
    document_.setLocked(locked, true);
    document_.setLocked(unlocked, false);
    history.endMacro();
    // The selection is not part of the history, so it is set after the macro; its last entry is
    // the primary.
    if (!recovered.selection.empty())
        document_.setSelection(recovered.selection, recovered.selection.back());
    // Kept by this copy at once, before the old file goes.
    writeNow();
    // The stored hash differs from the picture as it is now: the layout is kept, but the player is
    // told.
    if (hash != recovered.pictureHash)
        prompts_.information(&frame_, name + " has changed since " +
                                          whenWritten(recovered.written) +
                                          ": the layout was put back on the picture as it is now.");
    return true;
}

}  // namespace Pitwright
