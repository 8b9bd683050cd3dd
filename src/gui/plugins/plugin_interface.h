// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifndef PITWRIGHT_HOST_BUILD
#define PITWRIGHT_HOST_BUILD
#endif
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "pitwright/plugin.h"

// The host's string list behind the C handle.
struct PitwrightStringList {
    std::vector<std::string> entries;
};

namespace Pitwright {

// The host side of the C interface: the function table every plug-in gets,
// the string lists (the host owns and frees every one, including those a
// plug-in asks for), the three references handed to GetProcesses, and the
// failure a plug-in reports during a call.
class PluginInterface {
public:
    explicit PluginInterface(std::function<void(const QString&)> showMessage);
    ~PluginInterface();
    PluginInterface(const PluginInterface&) = delete;
    PluginInterface& operator=(const PluginInterface&) = delete;

    const PitwrightHost* host() const { return &host_; }

    // The addresses handed to GetProcesses, in its argument order.
    PitwrightStringList** extraReference() { return &ProcessExtra; }
    PitwrightStringList** captionsReference() { return &ProcessCaptions; }
    PitwrightStringList** namesReference() { return &ProcessNames; }

    // What the host reads after GetProcesses, through its references.
    int processCount() const;
    std::string processName(int index) const;
    QString processCaption(int index) const;  // the name when there is no caption

    // A plug-in may point a reference at another list only through
    // list_replace. A reference that points anywhere else afterwards is set
    // back to what it was before the call; false when that was needed.
    struct References {
        PitwrightStringList* extra;
        PitwrightStringList* captions;
        PitwrightStringList* names;
    };
    References references() const;
    bool keepOnlyOwnLists(const References& before);

    // A call into a plug-in: forget an earlier report, then ask for this one.
    void beginCall();
    bool failureReported() const { return failureReported_; }
    QString reportedFailure() const { return reportedFailure_; }

    // After the last plug-in is unloaded: every list goes, the references are null.
    void freeLists();

    // The C entry points find their interface through this.
    static PluginInterface* of(const PitwrightHost* host);
    PitwrightStringList* ownList(const PitwrightStringList* list) const;
    PitwrightStringList* createList();
    bool isReference(PitwrightStringList** handle) const;
    void showMessage(const QString& text) const { showMessage_(text); }
    void reportFailure(const QString& text);

private:
    PitwrightHost host_{};
    std::function<void(const QString&)> showMessage_;
    std::vector<std::unique_ptr<PitwrightStringList>> lists_;
    std::unordered_set<const PitwrightStringList*> known_;
    PitwrightStringList* ProcessExtra = nullptr;
    PitwrightStringList* ProcessCaptions = nullptr;
    PitwrightStringList* ProcessNames = nullptr;
    bool failureReported_ = false;
    QString reportedFailure_;
};

}  // namespace Pitwright
