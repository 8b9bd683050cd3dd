// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/cockpit_document.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <vector>

namespace Pitwright {

namespace {

QString hintOf(const Instrument& instrument) {
    return QString::fromLatin1(instrument.hint.data(),
                               static_cast<qsizetype>(instrument.hint.size()));
}

enum StepId { MoveStepId = 1 };

}  // namespace

// A whole layout shown by a loader, with every display made visible.
class LayoutStep : public QUndoCommand {
public:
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
        for (int number = 0; number < InstrumentCount; ++number)
            document_.applyVisibility(instrumentByNumber(number), true);
    }
    void undo() override {
        document_.applyLayout(before_, beforeLcd_, beforeShown_);
        for (int number = 0; number < InstrumentCount; ++number)
            document_.applyVisibility(instrumentByNumber(number),
                                      beforeVisible_[static_cast<std::size_t>(number)]);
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

class MoveStep : public QUndoCommand {
public:
    MoveStep(CockpitDocument& document, const Instrument& instrument, QPoint position, int mergeKey)
        : QUndoCommand("Move " + hintOf(instrument)),
          document_(document),
          instrument_(instrument),
          before_(document.position(instrument)),
          after_(position),
          mergeKey_(mergeKey) {}
    int id() const override { return mergeKey_ ? MoveStepId : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const MoveStep*>(other);
        if (next->mergeKey_ != mergeKey_ || &next->instrument_ != &instrument_) return false;
        after_ = next->after_;
        return true;
    }
    void redo() override { document_.applyPosition(instrument_, after_); }
    void undo() override { document_.applyPosition(instrument_, before_); }

private:
    CockpitDocument& document_;
    const Instrument& instrument_;
    QPoint before_;
    QPoint after_;
    int mergeKey_;
};

class VisibilityStep : public QUndoCommand {
public:
    VisibilityStep(CockpitDocument& document, std::vector<const Instrument*> instruments,
                   bool visible, const QString& name)
        : QUndoCommand(name),
          document_(document),
          instruments_(std::move(instruments)),
          visible_(visible) {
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

CockpitDocument::CockpitDocument(QObject* parent)
    : QObject(parent), undoStack_(new QUndoStack(this)) {
    setObjectName("CockpitDocument");
    connect(undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

CockpitDocument::~CockpitDocument() = default;

PixelSize CockpitDocument::pictureSize() const {
    return resolutionKnown_ ? resolutionInfo(resolution_).pictureSize : PixelSize{0, 0};
}

void CockpitDocument::openPicture(const QImage& picture, const QString& path,
                                  std::optional<CockpitResolution> resolution) {
    undoStack_->clear();
    hasPicture_ = true;
    picture_ = picture;
    picturePath_ = path;
    if (resolution) {
        resolution_ = *resolution;
        resolutionKnown_ = true;
    }
    // A new picture shows no displays until a layout is shown on it.
    layoutShown_ = false;
    visible_.fill(false);
    emit pictureChanged();
    clearSelection();
}

void CockpitDocument::closePicture() {
    if (!hasPicture_) return;
    undoStack_->clear();
    hasPicture_ = false;
    picture_ = QImage();
    picturePath_.clear();
    layoutShown_ = false;
    emit pictureChanged();
    clearSelection();
}

void CockpitDocument::clearSelection() {
    if (!selected_) return;
    selected_ = nullptr;
    emit selectionChanged(nullptr);
}

QPoint CockpitDocument::position(const Instrument& instrument) const {
    if (instrument.isDisplayUnit()) return {lcdUnitX_, layout_[instrument.yIndex]};
    return {layout_[instrument.xIndex], layout_[instrument.yIndex]};
}

void CockpitDocument::showLayout(const CockpitLayout& layout, int lcdUnitX,
                                 const QString& stepName, bool whole) {
    auto* step = new LayoutStep(*this, layout, lcdUnitX, stepName, whole && hasPicture_);
    if (hasPicture_) {
        undoStack_->push(step);
    } else {
        step->redo();
        delete step;
    }
}

QPoint CockpitDocument::placeFor(const Instrument& instrument, QPoint wanted,
                                 MoveReach reach) const {
    return placedPosition(instrument, resolution_, pictureSize(), position(instrument), wanted,
                          reach);
}

QPoint CockpitDocument::moveInstrument(const Instrument& instrument, QPoint wanted, int mergeKey,
                                       MoveReach reach) {
    const QPoint placed = placeFor(instrument, wanted, reach);
    if (placed != position(instrument))
        undoStack_->push(new MoveStep(*this, instrument, placed, mergeKey));
    return placed;
}

bool CockpitDocument::isVisible(const Instrument& instrument) const {
    return visible_[static_cast<std::size_t>(instrument.number)];
}

void CockpitDocument::setVisible(const Instrument& instrument, bool visible) {
    if (isVisible(instrument) == visible) return;
    undoStack_->push(new VisibilityStep(*this, {&instrument}, visible,
                                        (visible ? "Show " : "Hide ") + hintOf(instrument)));
}

void CockpitDocument::setAllVisible(bool visible, const QString& stepName) {
    std::vector<const Instrument*> all;
    for (int number = 0; number < InstrumentCount; ++number)
        all.push_back(&instrumentByNumber(number));
    undoStack_->push(new VisibilityStep(*this, std::move(all), visible, stepName));
}

void CockpitDocument::select(const Instrument* instrument) {
    if (!hasPicture_) instrument = nullptr;
    selected_ = instrument;
    emit selectionChanged(instrument);
}

bool CockpitDocument::isModified() const {
    return !undoStack_->isClean();
}

void CockpitDocument::markSaved() {
    undoStack_->setClean();
}

void CockpitDocument::applyLayout(const CockpitLayout& layout, int lcdUnitX, bool shown) {
    layout_ = layout;
    lcdUnitX_ = lcdUnitX;
    layoutShown_ = shown;
    emit layoutReset();
}

void CockpitDocument::applyPosition(const Instrument& instrument, QPoint position) {
    if (!instrument.isDisplayUnit()) layout_[instrument.xIndex] = position.x();
    layout_[instrument.yIndex] = position.y();
    emit instrumentMoved(instrument);
}

void CockpitDocument::applyVisibility(const Instrument& instrument, bool visible) {
    if (isVisible(instrument) == visible) return;
    visible_[static_cast<std::size_t>(instrument.number)] = visible;
    emit visibilityChanged(instrument);
}

}  // namespace Pitwright
