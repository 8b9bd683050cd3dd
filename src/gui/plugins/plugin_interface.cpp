// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_interface.h"

#include <new>

namespace Pitwright {

namespace {

// The C entry points never let an exception out into the plug-in's C code
// and never trust a pointer they did not hand out.

int32_t PITWRIGHT_CALL listCount(const PitwrightHost* host, const PitwrightStringList* list) {
    // Each entry point first finds its interface through host_data, then accepts a list only if
    // createList made it and freeLists has not dropped it since. An unknown or stale handle
    // therefore gives -1 and is never dereferenced.
    PluginInterface* self = PluginInterface::of(host);
    PitwrightStringList* own = self ? self->ownList(list) : nullptr;
    // -1 for a refused handle keeps it apart from an empty list, which counts 0.
    return own ? static_cast<int32_t>(own->entries.size()) : -1;
}

const char* PITWRIGHT_CALL listGet(const PitwrightHost* host, const PitwrightStringList* list,
                                   int32_t index) {
    PluginInterface* self = PluginInterface::of(host);
    PitwrightStringList* own = self ? self->ownList(list) : nullptr;
    // Both ends of the index are checked: with 3 entries, -1 and 3 both give null. The returned
    // pointer stays readable only until the list is appended to or cleared, since either may move
    // or destroy the string.
    if (!own || index < 0 || static_cast<size_t>(index) >= own->entries.size()) return nullptr;
    return own->entries[static_cast<size_t>(index)].c_str();
}

int32_t PITWRIGHT_CALL listAppend(const PitwrightHost* host, PitwrightStringList* list,
                                  const char* text) {
    PluginInterface* self = PluginInterface::of(host);
    PitwrightStringList* own = self ? self->ownList(list) : nullptr;
    // Capping the count at INT32_MAX keeps the returned index representable as int32_t. Null text
    // is refused because a std::string cannot be built from it.
    if (!own || !text || own->entries.size() >= INT32_MAX) return -1;
    try {
        own->entries.emplace_back(text);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The new entry's index: appending to a list of 2 entries returns 2.
    return static_cast<int32_t>(own->entries.size() - 1);
}

int32_t PITWRIGHT_CALL listClear(const PitwrightHost* host, PitwrightStringList* list) {
    PluginInterface* self = PluginInterface::of(host);
    PitwrightStringList* own = self ? self->ownList(list) : nullptr;
    if (!own) return -1;
    // The list stays registered, so its handle remains valid and empty.
    own->entries.clear();
    return 0;
}

PitwrightStringList* PITWRIGHT_CALL listCreate(const PitwrightHost* host) {
    PluginInterface* self = PluginInterface::of(host);
    if (!self) return nullptr;
    try {
        // make_unique, the set insert and the vector push may all throw bad_alloc; it is caught so
        // that no exception reaches the plug-in's C code.
        return self->createList();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t PITWRIGHT_CALL listReplace(const PitwrightHost* host, PitwrightStringList** handle,
                                   PitwrightStringList* list) {
    PluginInterface* self = PluginInterface::of(host);
    // Only the three reference slots may be repointed, and only at a list the host made, so
    // *handle never receives a pointer the host did not create.
    if (!self || !self->isReference(handle) || !self->ownList(list)) return -1;
    *handle = list;
    return 0;
}

void PITWRIGHT_CALL showMessage(const PitwrightHost* host, const char* text) {
    PluginInterface* self = PluginInterface::of(host);
    if (!self || !text) return;
    try {
        // The callback may throw anything, hence the catch-all below rather than bad_alloc alone.
        self->showMessage(QString::fromUtf8(text));
    } catch (...) {
        // A message that cannot be shown is not the plug-in's failure.
    }
}

void PITWRIGHT_CALL reportError(const PitwrightHost* host, const char* text) {
    PluginInterface* self = PluginInterface::of(host);
    // Null text is recorded as an empty failure text, but it still counts as a report.
    if (self) self->reportFailure(text ? QString::fromUtf8(text) : QString());
}

}  // namespace

PluginInterface::PluginInterface(std::function<void(const QString&)> showMessage)
    : showMessage_(std::move(showMessage)) {
    host_.size = sizeof(PitwrightHost);
    host_.version = PITWRIGHT_PLUGIN_INTERFACE_VERSION;
    // This back-pointer is how `of` finds the interface again; copying is deleted, so no copy can
    // carry a pointer to another object.
    host_.host_data = this;
    host_.list_count = listCount;
    host_.list_get = listGet;
    host_.list_append = listAppend;
    host_.list_clear = listClear;
    host_.list_create = listCreate;
    host_.list_replace = listReplace;
    // Qualified because, inside the class, the plain name would find the member function
    // showMessage rather than the entry point.
    host_.show_message = ::Pitwright::showMessage;
    host_.report_error = reportError;
    // The three references start at empty host-owned lists, so processCount gives 0 before any
    // GetProcesses.
    ProcessExtra = createList();
    ProcessCaptions = createList();
    ProcessNames = createList();
}

PluginInterface::~PluginInterface() = default;

PluginInterface* PluginInterface::of(const PitwrightHost* host) {
    // A null host gives null, which every entry point turns into its failure value.
    return host ? static_cast<PluginInterface*>(host->host_data) : nullptr;
}

PitwrightStringList* PluginInterface::ownList(const PitwrightStringList* list) const {
    // createList made every known list non-const, so the cast only returns the pointer as it was
    // created.
    return list && known_.count(list) ? const_cast<PitwrightStringList*>(list) : nullptr;
}

PitwrightStringList* PluginInterface::createList() {
    // lists_ owns the list, and known_ holds the same address so that handles can be checked in
    // constant time.
    auto list = std::make_unique<PitwrightStringList>();
    known_.insert(list.get());
    lists_.push_back(std::move(list));
    return lists_.back().get();
}

bool PluginInterface::isReference(PitwrightStringList** handle) const {
    // Compares the slot addresses, not what the slots point at.
    return handle &&
           (handle == &ProcessExtra || handle == &ProcessCaptions || handle == &ProcessNames);
}

void PluginInterface::reportFailure(const QString& text) {
    // A later report in the same call replaces the earlier text.
    failureReported_ = true;
    reportedFailure_ = text;
}

void PluginInterface::beginCall() {
    // Must precede each call into a plug-in, or failureReported would still show an earlier call's
    // report.
    failureReported_ = false;
    reportedFailure_.clear();
}

int PluginInterface::processCount() const {
    const PitwrightStringList* names = ownList(ProcessNames);
    // After freeLists, or with a reference the host does not own, this is 0; the size is clamped
    // so the int cannot overflow.
    return names ? static_cast<int>(std::min<size_t>(names->entries.size(), INT32_MAX)) : 0;
}

std::string PluginInterface::processName(int index) const {
    const PitwrightStringList* names = ownList(ProcessNames);
    // An out-of-range index gives an empty name.
    if (!names || index < 0 || static_cast<size_t>(index) >= names->entries.size()) return {};
    return names->entries[static_cast<size_t>(index)];
}

QString PluginInterface::processCaption(int index) const {
    const PitwrightStringList* captions = ownList(ProcessCaptions);
    if (captions && index >= 0 && static_cast<size_t>(index) < captions->entries.size())
        return QString::fromStdString(captions->entries[static_cast<size_t>(index)]);
    // A missing or short caption list falls back to the name; an index beyond both gives an empty
    // caption.
    return QString::fromStdString(processName(index));
}

PluginInterface::References PluginInterface::references() const {
    // The snapshot to take before a call and pass to keepOnlyOwnLists afterwards.
    return {ProcessExtra, ProcessCaptions, ProcessNames};
}

bool PluginInterface::keepOnlyOwnLists(const References& before) {
    // All three references must be host lists. If any one is not, all three are restored, even
    // those that were repointed correctly through list_replace.
    if (ownList(ProcessExtra) && ownList(ProcessCaptions) && ownList(ProcessNames)) return true;
    ProcessExtra = before.extra;
    ProcessCaptions = before.captions;
    ProcessNames = before.names;
    return false;
}

void PluginInterface::freeLists() {
    // The references are nulled and known_ emptied, so no reference and no old handle can reach a
    // freed list.
    ProcessExtra = ProcessCaptions = ProcessNames = nullptr;
    known_.clear();
    lists_.clear();
}

}  // namespace Pitwright
