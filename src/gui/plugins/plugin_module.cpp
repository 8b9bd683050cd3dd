// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_module.h"

#include <QFileInfo>
#include <QStringList>

namespace Pitwright {

PluginModule::PluginModule(const QString& path) : library_(path) {
    // Every symbol the library needs is bound now, so a broken plug-in fails
    // here rather than in the middle of a call.
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

PluginModule::~PluginModule() {
    unload();
}

std::unique_ptr<PluginModule> PluginModule::open(const QString& path, QString* whyNot) {
    std::unique_ptr<PluginModule> module(new PluginModule(path));
    if (!module->library_.load()) return nullptr;
    QLibrary& library = module->library_;
    module->ExecuteProcess =
        reinterpret_cast<PitwrightExecuteProcessFunction>(library.resolve("ExecuteProcess"));
    if (!module->ExecuteProcess) return nullptr;
    module->Initialize =
        reinterpret_cast<PitwrightInitializeFunction>(library.resolve("Initialize"));
    module->GetProcesses =
        reinterpret_cast<PitwrightGetProcessesFunction>(library.resolve("GetProcesses"));
    module->Finalize = reinterpret_cast<PitwrightFinalizeFunction>(library.resolve("Finalize"));
    QStringList missing;
    if (!module->Initialize) missing << "Initialize";
    if (!module->GetProcesses) missing << "GetProcesses";
    if (!module->Finalize) missing << "Finalize";
    if (!missing.isEmpty()) {
        if (whyNot) *whyNot = "no " + missing.join(", ");
        return nullptr;
    }
    return module;
}

QString PluginModule::fileName() const {
    return QFileInfo(library_.fileName()).fileName();
}

void PluginModule::unload() {
    Initialize = nullptr;
    GetProcesses = nullptr;
    ExecuteProcess = nullptr;
    Finalize = nullptr;
    if (library_.isLoaded()) library_.unload();
}

}  // namespace Pitwright
