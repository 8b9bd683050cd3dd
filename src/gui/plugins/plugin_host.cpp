// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_host.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <cstdio>
#include <exception>
#include <optional>

#include "gui/plugins/plugin_files.h"
#include "gui/plugins/plugin_module.h"
#include "gui/plugins/plugin_start_record.h"
#include "gui/prompts/prompts.h"

namespace Pitwright {

namespace {

// The text is converted to the local 8-bit encoding and flushed at once, so that a line naming a
// plug-in whose load then crashes or hangs the process has already reached the stream.
void writeToStandardError(const QString& text) {
    std::fprintf(stderr, "Pitwright: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

// Notes and load progress go to the standard error stream until replaced through the setters.
// Messages a plug-in shows through the interface become plain boxes over parent_, which is set
// before interface_ in member order.
PluginHost::PluginHost(Prompts& prompts, QStringList folders, QMenu* menu, QWidget* parent,
                       MessageFunction defaultError, QObject* owner)
    : QObject(owner),
      prompts_(prompts),
      folders_(std::move(folders)),
      menu_(menu),
      parent_(parent),
      defaultError_(std::move(defaultError)),
      warn_(writeToStandardError),
      progress_(writeToStandardError),
      interface_([this](const QString& text) { prompts_.plain(parent_, text); }) {
    setObjectName("PluginHost");
}

PluginHost::~PluginHost() {
    // After shutdown() the plug-ins are already gone; otherwise they are finalised and unloaded
    // here, without the count message.
    if (!shutDown_) unloadAll();
}

void PluginHost::setWarningOutput(MessageFunction warn) {
    warn_ = std::move(warn);
}

void PluginHost::setProgressOutput(MessageFunction progress) {
    progress_ = std::move(progress);
}

void PluginHost::setStartRecordFolder(const QString& folder) {
    startRecordFolder_ = folder;
}

int PluginHost::count() const {
    return static_cast<int>(PluginModules.size());
}

void PluginHost::loadAll() {
    // Both flags make a second call, or a call after shutdown, do nothing.
    if (loaded_ || shutDown_) return;
    loaded_ = true;
    std::optional<PluginStartRecord> record;
    if (!startRecordFolder_.isEmpty()) record.emplace(startRecordFolder_);
    if (record) {
        const QString interrupted = record->interruptedLoad();
        // interruptedLoad() reads the path left by a start that never reached endLoad(); endLoad()
        // clears that mark before the question, and the plug-in is skipped only if the player
        // agrees.
        record->endLoad();
        if (!interrupted.isEmpty() &&
            prompts_.confirm(parent_,
                             "The last start of Pitwright did not come back from "
                             "loading the plug-in " +
                                 QDir::toNativeSeparators(interrupted) +
                                 ". Skip this plug-in from now on?"))
            record->skip(interrupted);
    }
    // Skipped paths are compared as whole absolute paths, as safePluginFiles returns them.
    const QStringList skipped = record ? record->skipped() : QStringList();
    for (const QString& folder : folders_) {
        for (const QString& path : safePluginFiles(folder, warn_)) {
            if (skipped.contains(path)) {
                warn_(QString("plug-in %1 skipped, as chosen after it stopped a start; remove "
                              "its line from %2 to load it again")
                          .arg(QDir::toNativeSeparators(path),
                               QDir::toNativeSeparators(startRecordFolder_ + "/plugins-skipped")));
                continue;
            }
            progress_(QString("loading plug-in %1").arg(QDir::toNativeSeparators(path)));
            // The path stays recorded while acceptFile runs, so a crash or hang inside it leaves
            // this plug-in named for the next start.
            if (record) record->beginLoad(path);
            acceptFile(path);
            if (record) record->endLoad();
        }
    }
    // The disabled note goes in front of the menu's first item, or is appended when the menu is
    // empty.
    if (PluginModules.empty()) {
        auto* none = new QAction("No plugins found", menu_);
        none->setEnabled(false);
        menu_->insertAction(menu_->actions().value(0), none);
    }
}

void PluginHost::acceptFile(const QString& path) {
    if (count() >= MaxPlugins) {
        warn_(QString("plug-in %1 not loaded: only %2 plug-ins can be offered")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(MaxPlugins));
        return;
    }
    QString whyNot;
    // On failure, whyNot stays empty for a file that is not a plug-in at all and holds a reason
    // for one that was meant as a plug-in.
    std::unique_ptr<PluginModule> module = PluginModule::open(path, &whyNot);
    if (!module) {
        // A file that is not a plug-in at all passes without a word; one that
        // was meant as a plug-in gets a note for its author.
        if (!whyNot.isEmpty())
            warn_(QString("plug-in %1 not loaded: %2").arg(QDir::toNativeSeparators(path), whyNot));
        return;
    }
    PluginModules.push_back(std::move(module));
    // The new module is made current before Initialize, since the call and its error text go
    // through CurrentPlugin. If Initialize fails, the module stays loaded without menu items and
    // is still finalised by unloadAll.
    switchTo(count() - 1);
    if (!callPlugin([this] { CurrentPlugin->Initialize(interface_.host()); })) return;
    buildMenuItems();
}

bool PluginHost::switchTo(int number) {
    if (number < 0 || number > count() - 1) {
        defaultError_("Invalid DLL number to switch to");
        return false;
    }
    CurrentPlugin = PluginModules[static_cast<size_t>(number)].get();
    return true;
}

// A plug-in fails by throwing (a C++ plug-in) or by report_error; either
// ends the host's command in the default error box, and the program goes on.
bool PluginHost::callPlugin(const std::function<void()>& function) {
    interface_.beginCall();
    QString failure;
    bool failed = false;
    try {
        function();
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failed = true;
    }
    // A thrown exception takes precedence over a failure reported through the interface; a
    // non-standard exception leaves the text empty, so the generic message with the file name is
    // shown.
    if (!failed && interface_.failureReported()) {
        failed = true;
        failure = interface_.reportedFailure();
    }
    if (!failed) return true;
    if (failure.isEmpty()) failure = QString("Plug-in %1 failed").arg(CurrentPlugin->fileName());
    defaultError_(failure);
    return false;
}

bool PluginHost::getProcesses() {
    const PluginInterface::References before = interface_.references();
    const bool succeeded = callPlugin([this] {
        CurrentPlugin->GetProcesses(interface_.extraReference(), interface_.captionsReference(),
                                    interface_.namesReference());
    });
    // If keepOnlyOwnLists rejects the lists, the result is false. The box appears only when the
    // call itself succeeded, because a failed call has already shown its own.
    if (interface_.keepOnlyOwnLists(before)) return succeeded;
    if (succeeded)
        defaultError_(QString("Plug-in %1 put a process list of its own in place of the program's")
                          .arg(CurrentPlugin->fileName()));
    return false;
}

void PluginHost::buildMenuItems() {
    // Menu items are built right after the plug-in is appended, so it is the last one.
    const int number = count() - 1;
    if (!getProcesses()) return;
    int processes = interface_.processCount();
    if (processes > MaxProcesses) {
        warn_(QString("plug-in %1 offers %2 processes; only the first %3 are shown")
                  .arg(CurrentPlugin->fileName())
                  .arg(processes)
                  .arg(MaxProcesses));
        processes = MaxProcesses;
    }
    for (int index = 0; index < processes; ++index) {
        // For example, process 5 of plug-in 2 gets tag 2*256+5 = 517. Both numbers stay below 256
        // through the MaxPlugins and MaxProcesses limits, so they fit the 8-bit fields.
        const int tag = number * 256 + index;
        auto* item = new QAction(interface_.processCaption(index), menu_);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { runProcess(tag); });
        // Each item goes in front of the current first one, so a plug-in's processes appear in
        // reverse order, above the earlier items.
        menu_->insertAction(menu_->actions().value(0), item);
    }
}

void PluginHost::runProcess(int tag) {
    // Decoding 517 gives 517>>8 = 2 and 517&0xFF = 5. The lists are fetched again because the
    // plug-in may offer fewer processes now than when the menu was built.
    const int number = (tag >> 8) & 0xFF;
    const int index = tag & 0xFF;
    if (!switchTo(number) || !getProcesses()) return;
    if (index >= interface_.processCount()) {
        defaultError_(QString("Plug-in %1 no longer offers process %2")
                          .arg(CurrentPlugin->fileName())
                          .arg(index));
        return;
    }
    // The name is copied before the call, so the C string passed on stays valid even if the lists
    // change during ExecuteProcess.
    const std::string name = interface_.processName(index);
    callPlugin([this, &name] { CurrentPlugin->ExecuteProcess(name.c_str()); });
}

void PluginHost::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    prompts_.plain(parent_, QString::number(count()));
    unloadAll();
}

void PluginHost::unloadAll() {
    // Every plug-in is finalised, even after one of them failed.
    for (int number = count() - 1; number >= 0; --number) {
        switchTo(number);
        callPlugin([this] { CurrentPlugin->Finalize(); });
        CurrentPlugin->unload();
        PluginModules.pop_back();
    }
    // The pointer is cleared so it does not point at a destroyed module.
    CurrentPlugin = nullptr;
    interface_.freeLists();
}

}  // namespace Pitwright
