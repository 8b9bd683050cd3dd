// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/cockpit_document.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <vector>

namespace Pitwright {

namespace {

// The hint is read as Latin-1 with its length taken from size(), so no terminator is needed.
QString hintOf(const Instrument& instrument) {
    return QString::fromLatin1(instrument.hint.data(),
                               static_cast<qsizetype>(instrument.hint.size()));
}

// QUndoStack offers mergeWith only between commands with the same id; -1 means a command never
// merges.
enum StepId { PlacementStepId = 2 };

// "Align Top of 4 displays", "Lock Position of Gear Gauge".
QString ofDisplays(const QString& verb, const std::vector<const Instrument*>& displays) {
    if (displays.size() == 1) return verb + " of " + hintOf(*displays.front());
    return verb + QString(" of %1 displays").arg(displays.size());
}

const QString MoveVerb = QStringLiteral("Move");

// "Move Gear Gauge", "Move 4 displays", "Align Left of 3 displays".
QString placementName(const QString& verb, const std::vector<const Instrument*>& displays) {
    // Only "Move" reads "Move Gear Gauge"; every other verb uses the "… of …" form.
    if (verb != MoveVerb) return ofDisplays(verb, displays);
    if (displays.size() == 1) return verb + " " + hintOf(*displays.front());
    return verb + QString(" %1 displays").arg(displays.size());
}

}  // namespace

// A whole layout shown by a loader, with every display made visible.
class LayoutStep : public QUndoCommand {
public:
    // Snapshots the document's current state when constructed, so the step must be built before
    // its layout is applied. afterShown_ stays true once a layout was shown, even when this load
    // is not whole.
    LayoutStep(CockpitDocument& document, const CockpitLayout& layout, int lcdUnitX,
               const QString& name, bool whole)
        : QUndoCommand(name),
          document_(document),
          before_(document.layout_),
          beforeLcd_(document.lcdUnitX_),
          beforeShown_(document.layoutShown_),
          beforeVisible_(document.visible_),
          after_(layout),
          afterLcd_(lcdUnitX),
          afterShown_(whole || beforeShown_) {}
    void redo() override {
        document_.applyLayout(after_, afterLcd_, afterShown_);
        // Redo shows every display whatever its visibility was; undo restores each display's own
        // earlier visibility.
        for (int number = 0; number < InstrumentCount; ++number)
            document_.applyVisibility(instrumentByNumber(number), true);
    }
    void undo() override {
        document_.applyLayout(before_, beforeLcd_, beforeShown_);
        for (int number = 0; number < InstrumentCount; ++number)
            document_.applyVisibility(instrumentByNumber(number),
                                      beforeVisible_[static_cast<std::size_t>(number)]);
        // What the layout before showed no outline of cannot stay selected.
        document_.keepShownSelected();
    }

private:
    CockpitDocument& document_;
    CockpitLayout before_;
    int beforeLcd_;
    bool beforeShown_;
    std::array<bool, InstrumentCount> beforeVisible_;
    CockpitLayout after_;
    int afterLcd_;
    bool afterShown_;
};

class VisibilityStep : public QUndoCommand {
public:
    VisibilityStep(CockpitDocument& document, std::vector<const Instrument*> instruments,
                   bool visible, const QString& name)
        : QUndoCommand(name),
          document_(document),
          instruments_(std::move(instruments)),
          visible_(visible) {
        // Records the earlier visibility in the same order as instruments_, so undo can restore
        // each display by index.
        for (const Instrument* instrument : instruments_)
            before_.push_back(document.isVisible(*instrument));
    }
    void redo() override {
        for (const Instrument* instrument : instruments_)
            document_.applyVisibility(*instrument, visible_);
    }
    void undo() override {
        for (std::size_t i = 0; i < instruments_.size(); ++i)
            document_.applyVisibility(*instruments_[i], before_[i]);
    }

private:
    CockpitDocument& document_;
    std::vector<const Instrument*> instruments_;
    std::vector<bool> before_;
    bool visible_;
};

// Displays placed: a move of one or several, an align, a distribute.
class PlacementStep : public QUndoCommand {
public:
    // before_ is read from the document's current positions, so the step must be built before the
    // move happens; pushing it onto the stack runs redo, which applies after_.
    PlacementStep(CockpitDocument& document, std::vector<const Instrument*> instruments,
                  std::vector<QPoint> after, const QString& verb, int mergeKey)
        : QUndoCommand(placementName(verb, instruments)),
          document_(document),
          instruments_(std::move(instruments)),
          after_(std::move(after)),
          verb_(verb),
          mergeKey_(mergeKey),
          selectionGeneration_(document.selectionGeneration_) {
        for (const Instrument* instrument : instruments_)
            before_.push_back(document.position(*instrument));
    }
    // A mergeKey of 0 makes the step one that never merges.
    int id() const override { return mergeKey_ ? PlacementStepId : -1; }
    // One drag, or one run of nudges of the same selected displays.
    bool mergeWith(const QUndoCommand* other) override {
        // The cast relies on PlacementStep being the only command that returns PlacementStepId.
        // Merging also requires the same key, the same verb and an unchanged selection set.
        const auto* next = static_cast<const PlacementStep*>(other);
        if (next->mergeKey_ != mergeKey_ || next->verb_ != verb_ ||
            next->selectionGeneration_ != selectionGeneration_)
            return false;
        // A display that the next step moves first stood, before this one,
        // where the next step found it.
        for (std::size_t j = 0; j < next->instruments_.size(); ++j) {
            const auto found =
                std::find(instruments_.begin(), instruments_.end(), next->instruments_[j]);
            if (found != instruments_.end()) {
                // For a display already in this step, the earlier start is kept and the newer end
                // is taken: a drag from (10,10) to (12,10), then on to (15,10), becomes a single
                // step from (10,10) to (15,10).
                after_[static_cast<std::size_t>(found - instruments_.begin())] = next->after_[j];
            } else {
                instruments_.push_back(next->instruments_[j]);
                before_.push_back(next->before_[j]);
                after_.push_back(next->after_[j]);
            }
        }
        // Renamed because merging can add displays, e.g. "Move Gear Gauge" becoming "Move 2
        // displays".
        setText(placementName(verb_, instruments_));
        return true;
    }
    void redo() override { apply(after_); }
    void undo() override { apply(before_); }

private:
    // positions[i] belongs to instruments_[i]; before_ and after_ are kept the same length as
    // instruments_.
    void apply(const std::vector<QPoint>& positions) {
        for (std::size_t i = 0; i < instruments_.size(); ++i)
            document_.applyPosition(*instruments_[i], positions[i]);
    }

    CockpitDocument& document_;
    std::vector<const Instrument*> instruments_;
    std::vector<QPoint> before_;
    std::vector<QPoint> after_;
    QString verb_;
    int mergeKey_;
    int selectionGeneration_;
};

// Displays locked or unlocked (each of them was the other way before).
class LockStep : public QUndoCommand {
public:
    // Undo simply flips the state back, which restores correctly only because setLocked passes
    // just the displays whose lock actually changes.
    LockStep(CockpitDocument& document, std::vector<const Instrument*> instruments, bool locked,
             const QString& name)
        : QUndoCommand(name),
          document_(document),
          instruments_(std::move(instruments)),
          locked_(locked) {}
    void redo() override {
        for (const Instrument* instrument : instruments_) document_.applyLock(*instrument, locked_);
    }
    void undo() override {
        for (const Instrument* instrument : instruments_)
            document_.applyLock(*instrument, !locked_);
    }

private:
    CockpitDocument& document_;
    std::vector<const Instrument*> instruments_;
    bool locked_;
};

CockpitDocument::CockpitDocument(QObject* parent)
    : QObject(parent), undoStack_(new QUndoStack(this)) {
    setObjectName("CockpitDocument");
}

CockpitDocument::~CockpitDocument() = default;

PixelSize CockpitDocument::pictureSize() const {
    // The size is {0,0} while the resolution is unknown.
    return resolutionKnown_ ? resolutionInfo(resolution_).pictureSize : PixelSize{0, 0};
}

void CockpitDocument::openPicture(const QImage& picture, const QString& path,
                                  std::optional<CockpitResolution> resolution) {
    // The history is dropped because its steps hold positions and states that belong to the
    // previous picture.
    undoStack_->clear();
    hasPicture_ = true;
    picture_ = picture;
    picturePath_ = path;
    const bool wasLinked = paintingLink_.has_value();
    paintingLink_.reset();
    // Without a resolution, the previous one and its known flag are kept.
    if (resolution) {
        resolution_ = *resolution;
        resolutionKnown_ = true;
    }
    // A new picture shows no displays until a layout is shown on it, and
    // starts without the locks of the one before.
    layoutShown_ = false;
    // With nothing visible, nothing shown and no saved layouts, updateModified reports the fresh
    // picture as unmodified.
    visible_.fill(false);
    savedLayouts_.clear();
    updateModified();
    emit pictureChanged();
    clearSelection();
    clearLocks();
    // Signals only when a link was actually dropped.
    if (wasLinked) emit paintingLinkChanged();
}

void CockpitDocument::closePicture() {
    if (!hasPicture_) return;
    undoStack_->clear();
    hasPicture_ = false;
    picture_ = QImage();
    picturePath_.clear();
    const bool wasLinked = paintingLink_.has_value();
    paintingLink_.reset();
    layoutShown_ = false;
    savedLayouts_.clear();
    updateModified();
    emit pictureChanged();
    clearSelection();
    clearLocks();
    if (wasLinked) emit paintingLinkChanged();
}

void CockpitDocument::refreshPicture(const QImage& picture) {
    // Replaces only the pixels; the history, layout, selection and link all stay.
    if (!hasPicture_) return;
    picture_ = picture;
    emit pictureRefreshed();
}

void CockpitDocument::linkPainting(const PaintingLink& link) {
    // A painting can be linked only while a picture is open.
    if (!hasPicture_) return;
    paintingLink_ = link;
    emit paintingLinkChanged();
}

void CockpitDocument::unlinkPainting() {
    if (!paintingLink_) return;
    paintingLink_.reset();
    emit paintingLinkChanged();
}

void CockpitDocument::clearLocks() {
    // Not recorded in the history; lockChanged is emitted only for displays that were locked.
    for (int number = 0; number < InstrumentCount; ++number)
        applyLock(instrumentByNumber(number), false);
}

void CockpitDocument::keepShownSelected() {
    std::vector<const Instrument*> shown;
    for (const Instrument* display : selection_)
        if (isVisible(*display)) shown.push_back(display);
    // Changes the selection only when a hidden display had to be dropped; the remaining ones keep
    // their order, so the primary stays last.
    if (shown.size() != selection_.size()) changeSelection(std::move(shown));
}

void CockpitDocument::clearSelection() {
    // Returns early so that an empty selection does not emit selectionChanged again.
    if (selection_.empty() && !selected_) return;
    changeSelection({});
}

void CockpitDocument::changeSelection(std::vector<const Instrument*> displays) {
    // Without a picture, nothing can be selected.
    if (!hasPicture_) displays.clear();
    std::vector<const Instrument*> before = selection_;
    std::vector<const Instrument*> after = displays;
    // The generation compares sorted copies, so a new primary within the same set does not count
    // as a change, and placement steps made before and after it can still merge.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after) ++selectionGeneration_;
    selection_ = std::move(displays);
    // The primary display is always the last one in selection_.
    selected_ = selection_.empty() ? nullptr : selection_.back();
    emit selectionChanged(selected_);
}

QPoint CockpitDocument::position(const Instrument& instrument) const {
    // A display unit's x comes from lcdUnitX_, not from the layout; only its y is read from the
    // layout.
    if (instrument.isDisplayUnit()) return {lcdUnitX_, layout_[instrument.yIndex]};
    return {layout_[instrument.xIndex], layout_[instrument.yIndex]};
}

void CockpitDocument::showLayout(const CockpitLayout& layout, int lcdUnitX,
                                 const QString& stepName, bool whole) {
    // Without a picture, the layout is applied directly and leaves no step in the history.
    auto* step = new LayoutStep(*this, layout, lcdUnitX, stepName, whole && hasPicture_);
    if (hasPicture_) {
        undoStack_->push(step);
    } else {
        step->redo();
        delete step;
    }
}

QPoint CockpitDocument::moveInstrument(const Instrument& instrument, QPoint wanted, int mergeKey) {
    // Whichever road asks, a locked display holds, and nothing moves unseen.
    if (isLocked(instrument) || !isVisible(instrument)) return position(instrument);
    const QPoint current = position(instrument);
    // PutAt moves by wanted minus current; groupDelta may shorten that within the placing bounds,
    // so the returned position can differ from wanted.
    moveGroup({{&instrument, current}}, wanted - current, MoveKind::PutAt, mergeKey);
    return position(instrument);
}

bool CockpitDocument::isVisible(const Instrument& instrument) const {
    return visible_[static_cast<std::size_t>(instrument.number)];
}

void CockpitDocument::setVisible(const Instrument& instrument, bool visible) {
    // Nothing is recorded when the visibility is already as asked.
    if (isVisible(instrument) == visible) return;
    undoStack_->push(new VisibilityStep(*this, {&instrument}, visible,
                                        (visible ? "Show " : "Hide ") + hintOf(instrument)));
}

void CockpitDocument::setAllVisible(bool visible, const QString& stepName) {
    std::vector<const Instrument*> all;
    bool changes = false;
    for (int number = 0; number < InstrumentCount; ++number) {
        all.push_back(&instrumentByNumber(number));
        changes = changes || isVisible(*all.back()) != visible;
    }
    // A step that changes nothing is not recorded.
    if (!changes) return;
    undoStack_->push(new VisibilityStep(*this, std::move(all), visible, stepName));
}

std::vector<const Instrument*> CockpitDocument::selection() const {
    std::vector<const Instrument*> displays = selection_;
    // Returned in list order; selection_ itself keeps the order of picking, with the primary last.
    std::sort(displays.begin(), displays.end(),
              [](const Instrument* a, const Instrument* b) { return a->listLine < b->listLine; });
    return displays;
}

bool CockpitDocument::isSelected(const Instrument& instrument) const {
    return std::find(selection_.begin(), selection_.end(), &instrument) != selection_.end();
}

void CockpitDocument::select(const Instrument* instrument) {
    changeSelection(instrument ? std::vector<const Instrument*>{instrument}
                               : std::vector<const Instrument*>{});
}

void CockpitDocument::toggleSelected(const Instrument& instrument) {
    std::vector<const Instrument*> displays = selection_;
    const auto found = std::find(displays.begin(), displays.end(), &instrument);
    if (found != displays.end())
        displays.erase(found);
    else
        displays.push_back(&instrument);
    changeSelection(std::move(displays));
}

void CockpitDocument::setSelection(const std::vector<const Instrument*>& displays,
                                   const Instrument* primary) {
    std::vector<const Instrument*> picked;
    // Drops null entries, duplicates and the primary, then appends the primary last so that
    // changeSelection makes it selected_.
    for (const Instrument* display : displays)
        if (display && display != primary &&
            std::find(picked.begin(), picked.end(), display) == picked.end())
            picked.push_back(display);
    if (primary) picked.push_back(primary);
    changeSelection(std::move(picked));
}

void CockpitDocument::selectAllVisible() {
    std::vector<const Instrument*> visible;
    for (int line = 0; line < InstrumentCount; ++line)
        if (isVisible(instrumentByListLine(line))) visible.push_back(&instrumentByListLine(line));
    // Keeps the current primary if it is visible; otherwise the first visible display in list
    // order becomes primary, or none when nothing is visible.
    const bool keepPrimary =
        selected_ && std::find(visible.begin(), visible.end(), selected_) != visible.end();
    setSelection(visible, keepPrimary ? selected_ : (visible.empty() ? nullptr : visible.front()));
}

bool CockpitDocument::isLocked(const Instrument& instrument) const {
    return locked_[static_cast<std::size_t>(instrument.number)];
}

int CockpitDocument::lockedSelectionCount() const {
    return static_cast<int>(std::count_if(selection_.begin(), selection_.end(),
                                          [this](const Instrument* i) { return isLocked(*i); }));
}

void CockpitDocument::setLocked(const std::vector<const Instrument*>& displays, bool locked) {
    std::vector<const Instrument*> changing;
    // Keeps only displays whose lock would change, each once, which is what LockStep's flip-back
    // undo requires.
    for (const Instrument* display : displays)
        if (display && isLocked(*display) != locked &&
            std::find(changing.begin(), changing.end(), display) == changing.end())
            changing.push_back(display);
    if (changing.empty()) return;
    const QString name = ofDisplays(locked ? "Lock Position" : "Unlock Position", changing);
    undoStack_->push(new LockStep(*this, std::move(changing), locked, name));
}

PlacingBounds CockpitDocument::placingBounds() const {
    return {resolution_, pictureSize()};
}

std::vector<PlacedDisplay> CockpitDocument::movableSelection(const Instrument* leaveOut) const {
    std::vector<PlacedDisplay> group;
    // In list order. leaveOut, the primary during an align, is left out together with locked and
    // hidden displays.
    for (const Instrument* display : selection())
        if (display != leaveOut && !isLocked(*display) && isVisible(*display))
            group.push_back({display, position(*display)});
    return group;
}

int CockpitDocument::movableSelectionCount(bool primaryToo) const {
    // With primaryToo false, the primary display is not counted.
    return static_cast<int>(movableSelection(primaryToo ? nullptr : selected_).size());
}

void CockpitDocument::place(const std::vector<PlacedDisplay>& group,
                            const std::vector<QPoint>& positions, const QString& verb,
                            int mergeKey) {
    std::vector<const Instrument*> moving;
    std::vector<QPoint> after;
    for (std::size_t i = 0; i < group.size(); ++i) {
        // positions must match group in length and order; displays that do not move are left out
        // of the step.
        if (positions[i] == group[i].position) continue;
        moving.push_back(group[i].instrument);
        after.push_back(positions[i]);
    }
    if (moving.empty()) return;
    undoStack_->push(new PlacementStep(*this, std::move(moving), std::move(after), verb, mergeKey));
}

QPoint CockpitDocument::moveGroup(const std::vector<PlacedDisplay>& group, QPoint delta,
                                  MoveKind kind, int mergeKey) {
    if (group.empty()) return {};
    const QPoint applied = groupDelta(group, delta, placingBounds(), kind);
    std::vector<QPoint> positions;
    for (const PlacedDisplay& display : group) {
        // Display units move only vertically, so they ignore the x part of the shared delta.
        const QPoint step(display.instrument->isDisplayUnit() ? 0 : applied.x(), applied.y());
        positions.push_back(display.position + step);
    }
    place(group, positions, MoveVerb, mergeKey);
    // Returns the delta actually used, which may be smaller than the one asked for.
    return applied;
}

QPoint CockpitDocument::moveSelection(QPoint delta, int mergeKey) {
    return moveGroup(movableSelection(), delta, MoveKind::Step, mergeKey);
}

QPoint CockpitDocument::placeSelection(QPoint wanted, int mergeKey) {
    if (!selected_) return {};
    const QPoint current = position(*selected_);
    // A locked or hidden primary moves nothing; its current position is returned.
    if (isLocked(*selected_) || !isVisible(*selected_)) return current;
    QPoint delta = wanted - current;
    // With a display unit as primary, the whole group moves only vertically.
    if (selected_->isDisplayUnit()) delta.setX(0);
    moveGroup(movableSelection(), delta, MoveKind::PutAt, mergeKey);
    return position(*selected_);
}

bool CockpitDocument::canAlign() const {
    // Needs at least two selected displays and at least one movable display other than the
    // primary, which serves as the anchor.
    return selectionCount() >= 2 && !movableSelection(selected_).empty();
}

bool CockpitDocument::canDistribute() const {
    // Needs at least three movable displays, the primary included.
    return movableSelectionCount(true) >= 3;
}

void CockpitDocument::align(AlignEdge edge) {
    if (!canAlign()) return;
    // Indexed by the AlignEdge value, so this order must match the enum's order.
    static const char* const verbs[] = {"Align Left", "Align Right", "Align Top", "Align Bottom"};
    const std::vector<PlacedDisplay> group = movableSelection(selected_);
    // Aligns the others to the primary's current position; the primary itself does not move. A
    // merge key of 0 keeps each align a step of its own.
    place(group, alignedPositions(group, {selected_, position(*selected_)}, edge, placingBounds()),
          verbs[static_cast<int>(edge)], 0);
}

void CockpitDocument::distribute(SpreadAxis axis) {
    if (!canDistribute()) return;
    const std::vector<PlacedDisplay> group = movableSelection();
    place(group, distributedPositions(group, axis, placingBounds()),
          axis == SpreadAxis::Horizontal ? "Distribute Horizontally" : "Distribute Vertically", 0);
}

void CockpitDocument::markSaved(const QString& place) {
    // One saved layout is kept per place; saving to the same place again replaces it.
    savedLayouts_[place] = {layout_, lcdUnitX_};
    updateModified();
}

void CockpitDocument::forgetSaved(const QString& place) {
    savedLayouts_.erase(place);
    updateModified();
}

// Compared by content rather than by the place in the history: a loader's
// step is saved, and so is the fresh picture before it (it shows nothing),
// an undo back to what GP2.EXE holds after a layout file was loaded over it,
// and a display dragged back where it was.
void CockpitDocument::updateModified() {
    // A picture that shows no layout and has no visible display counts as unmodified, whatever its
    // positions.
    const bool showsLayout =
        layoutShown_ || std::find(visible_.begin(), visible_.end(), true) != visible_.end();
    const std::pair<CockpitLayout, int> now{layout_, lcdUnitX_};
    const bool inAFile = std::any_of(savedLayouts_.begin(), savedLayouts_.end(),
                                     [&](const auto& saved) { return saved.second == now; });
    const bool modified = hasPicture_ && showsLayout && !inAFile;
    // Emits only when the state actually flips.
    if (modified == modified_) return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

void CockpitDocument::applyLayout(const CockpitLayout& layout, int lcdUnitX, bool shown) {
    layout_ = layout;
    lcdUnitX_ = lcdUnitX;
    layoutShown_ = shown;
    updateModified();
    emit layoutReset();
}

void CockpitDocument::applyPosition(const Instrument& instrument, QPoint position) {
    // A display unit has no x in the layout, so only its y is written.
    if (!instrument.isDisplayUnit()) layout_[instrument.xIndex] = position.x();
    layout_[instrument.yIndex] = position.y();
    updateModified();
    emit instrumentMoved(instrument);
}

void CockpitDocument::applyLock(const Instrument& instrument, bool locked) {
    // Does nothing and emits nothing when the lock is already as asked.
    if (isLocked(instrument) == locked) return;
    locked_[static_cast<std::size_t>(instrument.number)] = locked;
    emit lockChanged(instrument);
}

void CockpitDocument::applyVisibility(const Instrument& instrument, bool visible) {
    if (isVisible(instrument) == visible) return;
    visible_[static_cast<std::size_t>(instrument.number)] = visible;
    updateModified();
    emit visibilityChanged(instrument);
}

}  // namespace Pitwright
