// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

#include "core/catalogue.h"
#include "gui/document/placing.h"

class QUndoStack;

namespace Pitwright {

// What the player edits: the open picture and its resolution, the 59 layout
// values in game pixels (CurrentLayout), the LCD unit's X (LcdUnitX), which of
// the 30 displays are shown, the selected display, and the history of changes.
//
// It is the one writer of the layout: a drag, a navigator step, a key nudge and
// every loader end in a call here, which emits a signal; the editor window,
// the status bar and the tool windows listen and follow. Every change to the
// layout or the displays' visibility is one undo step. The layout outlives
// the picture: closing the editor keeps CurrentLayout.
class CockpitDocument : public QObject {
    Q_OBJECT
public:
    explicit CockpitDocument(QObject* parent = nullptr);
    ~CockpitDocument() override;

    // The picture. A document without one still holds a layout.
    bool hasPicture() const { return hasPicture_; }
    const QImage& picture() const { return picture_; }
    QString picturePath() const { return picturePath_; }
    // The resolution of the open picture (CheckBoxSVGA): that of the last
    // picture whose size told it, SVGA before any did.
    CockpitResolution resolution() const { return resolution_; }
    // The picture area in game pixels; nothing before any picture told its size.
    PixelSize pictureSize() const;
    // Opens a picture (a null image for one that could not be decoded) and
    // starts a fresh history; no resolution keeps the last one. The layout
    // stays; every display is hidden and nothing is selected until a layout
    // is shown.
    void openPicture(const QImage& picture, const QString& path,
                     std::optional<CockpitResolution> resolution);
    void closePicture();

    // The layout. position() is where a display stands in game pixels; the
    // LCD unit's X is LcdUnitX, not a layout value.
    const CockpitLayout& CurrentLayout() const { return layout_; }
    int LcdUnitX() const { return lcdUnitX_; }
    QPoint position(const Instrument& instrument) const;

    // A loader shows a whole layout: values, LCD X, and every display visible.
    // One undo step named `stepName` while a picture is open. A layout that
    // was read only in part (`whole` false) is shown but does not count as a
    // layout shown for the picture; undoing the step returns to the state
    // before it, layoutShown() included.
    void showLayout(const CockpitLayout& layout, int lcdUnitX, const QString& stepName,
                    bool whole = true);
    // A whole layout was shown for the open picture (the patch commands write it).
    bool layoutShown() const { return layoutShown_; }

    // Where a display would land if moved to `wanted` (game pixels): the
    // document's rules (placedPosition) for its picture and resolution.
    QPoint placeFor(const Instrument& instrument, QPoint wanted, MoveReach reach) const;
    // Moves one display to placeFor(wanted) and returns where it stands.
    // Moves that carry the same non-zero mergeKey and follow each other make
    // one undo step, so a whole drag is one step.
    QPoint moveInstrument(const Instrument& instrument, QPoint wanted, int mergeKey = 0,
                          MoveReach reach = MoveReach::Layout);
    // A fresh key for a run of moves that should read as one step.
    int newMergeKey() { return ++lastMergeKey_; }

    // Visibility of the displays (hidden ones keep their values).
    bool isVisible(const Instrument& instrument) const;
    void setVisible(const Instrument& instrument, bool visible);
    void setAllVisible(bool visible, const QString& stepName);

    // The selected display, null for none; only a display of an open picture
    // can be selected. Not part of the history.
    const Instrument* selected() const { return selected_; }
    void select(const Instrument* instrument);

    QUndoStack& undoStack() { return *undoStack_; }
    const QUndoStack& undoStack() const { return *undoStack_; }
    // Changed since the history started or was last marked as saved.
    bool isModified() const;
    void markSaved();

signals:
    void pictureChanged();  // opened or closed
    void layoutReset();     // every value may have changed
    void instrumentMoved(const Pitwright::Instrument& instrument);
    void visibilityChanged(const Pitwright::Instrument& instrument);
    void selectionChanged(const Pitwright::Instrument* instrument);
    void modifiedChanged(bool modified);

private:
    friend class LayoutStep;
    friend class MoveStep;
    friend class VisibilityStep;
    void applyLayout(const CockpitLayout& layout, int lcdUnitX, bool shown);
    void clearSelection();
    void applyPosition(const Instrument& instrument, QPoint position);
    void applyVisibility(const Instrument& instrument, bool visible);

    bool hasPicture_ = false;
    QImage picture_;
    QString picturePath_;
    CockpitResolution resolution_ = CockpitResolution::SVGA;
    bool resolutionKnown_ = false;
    CockpitLayout layout_{};
    int lcdUnitX_ = 0;
    bool layoutShown_ = false;
    std::array<bool, InstrumentCount> visible_{};
    const Instrument* selected_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    int lastMergeKey_ = 0;
};

}  // namespace Pitwright
