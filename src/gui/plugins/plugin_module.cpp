// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_module.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QStringList>

#include "gui/files/native_path.h"

namespace Pitwright {

PluginModule::PluginModule(const QString& path) : path_(path) {}

PluginModule::~PluginModule() {
    unload();
}

std::unique_ptr<PluginModule> PluginModule::open(const QString& path, QString* whyNot) {
    std::unique_ptr<PluginModule> module(new PluginModule(path));
    // By the path's own bytes: Qt's conversion would turn a name that is not
    // UTF-8 into another file's. Every symbol the library needs is bound now
    // (RTLD_NOW), so a broken plug-in fails here rather than in a call.
    module->handle_ = ::dlopen(pathToNative(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->handle_) {
        const char* error = ::dlerror();
        if (whyNot) *whyNot = error ? QString::fromLocal8Bit(error) : QString("it does not load");
        return nullptr;
    }
    auto symbol = [&module](const char* name) { return ::dlsym(module->handle_, name); };
    module->ExecuteProcess =
        reinterpret_cast<PitwrightExecuteProcessFunction>(symbol("ExecuteProcess"));
    if (!module->ExecuteProcess) return nullptr;
    module->Initialize = reinterpret_cast<PitwrightInitializeFunction>(symbol("Initialize"));
    module->GetProcesses = reinterpret_cast<PitwrightGetProcessesFunction>(symbol("GetProcesses"));
    module->Finalize = reinterpret_cast<PitwrightFinalizeFunction>(symbol("Finalize"));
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
    return QFileInfo(path_).fileName();
}

void PluginModule::unload() {
    Initialize = nullptr;
    GetProcesses = nullptr;
    ExecuteProcess = nullptr;
    Finalize = nullptr;
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace Pitwright
