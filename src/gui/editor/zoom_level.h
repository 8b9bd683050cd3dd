// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "gui/editor/zoom_scale.h"

namespace Pitwright {

// The editor's zoom, held once as the index of the zoom list's entry
// ("50%" .. "400%"); ZoomFactor, the window/game mapping and the five flags
// zoom0..zoom4 are derived from it.
class ZoomLevel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int ZoomIndex() const { return index_; }
    void setZoomIndex(int index) {
        if (index < 0 || index >= ZoomEntryCount || index == index_) return;
        index_ = index;
        emit changed(index_);
    }

    int ZoomFactor() const { return zoomFactorOfEntry(index_); }
    ZoomScale scale() const { return zoomScaleOfEntry(index_); }
    // zoom0 .. zoom4: exactly one is set.
    bool zoom(int entry) const { return entry == index_; }
    // The picture area at this zoom for a picture of the given game size.
    int zoomedLength(int length) const { return Pitwright::zoomedLength(index_, length); }

signals:
    void changed(int index);

private:
    int index_ = 1;
};

}  // namespace Pitwright
