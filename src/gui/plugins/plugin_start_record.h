// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace Pitwright {

// What the plug-in host keeps between starts in the player's data folder: the
// plug-in being loaded at this moment (written before its load, removed once
// its load came back), so that a start that crashed or hung in a plug-in can
// be traced to it by the next start; and the plug-ins the player chose to
// skip from then on. Files: "plugin-loading" and "plugins-skipped", paths
// one a line as the system's bytes.
class PluginStartRecord {
public:
    explicit PluginStartRecord(QString folder);

    // The plug-in whose load never came back; empty when every load did.
    QString interruptedLoad() const;
    void beginLoad(const QString& plugin);
    void endLoad();

    QStringList skipped() const;
    void skip(const QString& plugin);

private:
    QString folder_;
};

}  // namespace Pitwright
