// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "gui/plugins/plugin_interface.h"

namespace Pitwright {

// One loaded plug-in library and its four exports.
class PluginModule {
public:
    // The module at path when it loads and exports ExecuteProcess, Initialize,
    // GetProcesses and Finalize; otherwise null, unloaded again. The file is
    // loaded by its exact bytes (the one the plug-in check looked at, even
    // when its name is not UTF-8). whyNot is set when the library does not
    // load (the loader's own words) or is meant as a plug-in (it has
    // ExecuteProcess) but lacks another export.
    static std::unique_ptr<PluginModule> open(const QString& path, QString* whyNot);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    QString fileName() const;
    void unload();

    PitwrightInitializeFunction Initialize = nullptr;
    PitwrightGetProcessesFunction GetProcesses = nullptr;
    PitwrightExecuteProcessFunction ExecuteProcess = nullptr;
    PitwrightFinalizeFunction Finalize = nullptr;

private:
    explicit PluginModule(const QString& path);
    QString path_;
    void* handle_ = nullptr;
};

}  // namespace Pitwright
