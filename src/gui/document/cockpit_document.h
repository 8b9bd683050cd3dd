// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/catalogue.h"
#include "gui/document/painting_link.h"
#include "gui/document/placing.h"

class QUndoStack;

namespace Pitwright {

// What the player edits: the open picture and its resolution, the 59 layout
// values in game pixels (CurrentLayout), the LCD unit's X (LcdUnitX), which of
// the 30 displays are shown, the selected displays, the locked ones, and the
// history of changes.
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
    // The open picture's file changed on disk: its new pixels are shown.
    // The layout, the displays shown, the selection, the locks and the
    // history stay as they are (the pixels are no step of the history: the
    // file on disk cannot be undone).
    void refreshPicture(const QImage& picture);

    // The painting the open picture was imported from, while it is linked:
    // a save of the painting is imported again into the picture. Opening or
    // closing a picture ends the link.
    const std::optional<PaintingLink>& paintingLink() const { return paintingLink_; }
    void linkPainting(const PaintingLink& link);
    void unlinkPainting();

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

    // Puts one display as near `wanted` as the placing rule lets it (a
    // locked or hidden one holds) and returns where it stands.
    QPoint moveInstrument(const Instrument& instrument, QPoint wanted, int mergeKey = 0);
    // A fresh key for a run of moves that should read as one step.
    int newMergeKey() { return ++lastMergeKey_; }

    // Visibility of the displays (hidden ones keep their values).
    bool isVisible(const Instrument& instrument) const;
    void setVisible(const Instrument& instrument, bool visible);
    void setAllVisible(bool visible, const QString& stepName);

    // The selection: any number of displays of an open picture, one of them
    // the primary (the last one picked), which the readouts show. Not part
    // of the history. selectionChanged(primary) follows every change.
    const Instrument* selected() const { return selected_; }  // the primary, null for none
    std::vector<const Instrument*> selection() const;  // in Displays On/Off list order
    bool isSelected(const Instrument& instrument) const;
    int selectionCount() const { return static_cast<int>(selection_.size()); }
    // Replaces the selection with one display (null clears it).
    void select(const Instrument* instrument);
    // Adds a display (it becomes the primary) or takes it out (the one picked
    // before it becomes the primary).
    void toggleSelected(const Instrument& instrument);
    // Replaces the selection; `primary` (null: the last of `displays`) joins it.
    void setSelection(const std::vector<const Instrument*>& displays, const Instrument* primary);
    // Every visible display; the primary stays when it is one of them.
    void selectAllVisible();

    // Locks: a locked display is not moved by any move, align or distribute.
    // Changing them is one undo step; they belong to the picture they were
    // made on (another picture, or none, starts without) and are never
    // written to a file.
    bool isLocked(const Instrument& instrument) const;
    void setLocked(const std::vector<const Instrument*>& displays, bool locked);
    // Selected displays that are locked / not locked.
    int lockedSelectionCount() const;
    int unlockedSelectionCount() const { return selectionCount() - lockedSelectionCount(); }
    // Selected displays a group move, align or distribute takes: neither
    // locked nor hidden (a hidden one stays selected, as it always has, but
    // nothing moves unseen in a group); `primaryToo` false leaves the primary out.
    int movableSelectionCount(bool primaryToo) const;

    // The two ways every view moves displays; the document decides the rest
    // by one rule (placing.h): the selected displays that are shown and not
    // locked move as one group, cut at the first limit so the group keeps
    // its shape, the LCD display unit taking only the vertical part.
    // One undo step ("Move 4 displays", counting what moved); moves with the
    // same non-zero mergeKey merge while the same displays stay selected, so
    // a drag or a run of nudges is one step.
    // A step (arrow keys, the navigator's arrows): returns the delta applied.
    QPoint moveSelection(QPoint delta, int mergeKey = 0);
    // A position for the primary display (a drag, a typed number): the group
    // moves by what takes the primary there; a locked or hidden primary
    // holds, and the LCD unit as primary keeps its X. Returns where the
    // primary stands.
    QPoint placeSelection(QPoint wanted, int mergeKey = 0);

    // Two or more selected, and one besides the primary not locked.
    bool canAlign() const;
    // Three or more selected displays not locked.
    bool canDistribute() const;
    // Lines up the unlocked selected displays with that edge of the primary.
    void align(AlignEdge edge);
    // Equal gaps between the unlocked selected displays, the outer two staying.
    void distribute(SpreadAxis axis);

    QUndoStack& undoStack() { return *undoStack_; }
    const QUndoStack& undoStack() const { return *undoStack_; }
    // The layout shown has changes that are in no file: it differs from what
    // was last loaded from or written to GP2.EXE and to each layout file this
    // picture met (undoing back to one of them clears it). A picture showing
    // no layout has none.
    bool isModified() const { return modified_; }
    // The layout as it is now is what `place` holds ("GP2.EXE", or a layout
    // file's path): a loader read it whole, or a patch or a save wrote it.
    void markSaved(const QString& place);
    // `place` was changed by a command that does not show its layout here
    // (Direct Patch, the restore): what it holds is no longer known.
    void forgetSaved(const QString& place);
    // The place of the game's layout among the saved ones.
    static QString gameExePlace() { return QStringLiteral("GP2.EXE"); }

signals:
    void pictureChanged();  // opened or closed
    void pictureRefreshed();  // the open picture's pixels replaced
    void paintingLinkChanged();
    void layoutReset();     // every value may have changed
    void instrumentMoved(const Pitwright::Instrument& instrument);
    void visibilityChanged(const Pitwright::Instrument& instrument);
    void selectionChanged(const Pitwright::Instrument* instrument);  // the primary
    void lockChanged(const Pitwright::Instrument& instrument);
    void modifiedChanged(bool modified);

private:
    friend class LayoutStep;
    friend class VisibilityStep;
    friend class PlacementStep;
    friend class LockStep;
    void applyLayout(const CockpitLayout& layout, int lcdUnitX, bool shown);
    void clearSelection();
    void clearLocks();
    void applyPosition(const Instrument& instrument, QPoint position);
    void applyVisibility(const Instrument& instrument, bool visible);
    void applyLock(const Instrument& instrument, bool locked);
    void changeSelection(std::vector<const Instrument*> displays);
    void updateModified();
    PlacingBounds placingBounds() const;
    // The unlocked selected displays and where they stand.
    std::vector<PlacedDisplay> movableSelection(const Instrument* leaveOut = nullptr) const;
    // One undo step that puts each display where `positions` says.
    // `verb` names the step: "Move" gives "Move Gear Gauge" / "Move 4
    // displays", others "Align Left of 3 displays"; it counts what moved.
    void place(const std::vector<PlacedDisplay>& group, const std::vector<QPoint>& positions,
               const QString& verb, int mergeKey);
    QPoint moveGroup(const std::vector<PlacedDisplay>& group, QPoint delta, MoveKind kind,
                     int mergeKey);
    // Displays that are not shown leave the selection.
    void keepShownSelected();

    bool hasPicture_ = false;
    QImage picture_;
    QString picturePath_;
    std::optional<PaintingLink> paintingLink_;
    CockpitResolution resolution_ = CockpitResolution::SVGA;
    bool resolutionKnown_ = false;
    CockpitLayout layout_{};
    int lcdUnitX_ = 0;
    bool layoutShown_ = false;
    std::array<bool, InstrumentCount> visible_{};
    // In the order picked: the last is the primary (selected_).
    std::vector<const Instrument*> selection_;
    const Instrument* selected_ = nullptr;
    std::array<bool, InstrumentCount> locked_{};
    QUndoStack* undoStack_ = nullptr;
    int lastMergeKey_ = 0;
    // Changes whenever other displays are selected: moves merge only within one.
    int selectionGeneration_ = 0;
    // What each file holds as far as this picture knows (the layout last
    // loaded from it or written to it, and the LCD unit's X).
    std::map<QString, std::pair<CockpitLayout, int>> savedLayouts_;
    bool modified_ = false;
};

}  // namespace Pitwright
