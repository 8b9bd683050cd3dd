// SPDX-License-Identifier: GPL-3.0-or-later
// direct-patch: a layout file installed into the game without the editor.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/verbs.h"
#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/layout_patch.h"
#include "core/zlt_file.h"

namespace Pitwright::Cli {

// positional[0] is the layout file and positional[1] the game executable; --picture also installs
// the file's picture.
int runDirectPatch(const Arguments& args) {
    const std::filesystem::path file = args.positional[0];
    const std::filesystem::path exe = args.positional[1];
    const bool picture = args.flag("--picture");
    if (args.flag("--backup") && !picture) throw BadUsage("--backup goes with --picture");

    // Everything is read and checked before the first byte goes into the game.
    const ZltContents contents = readZltFile(file);
    const CockpitLayout& layout = contents.layout;
    const CockpitResolution resolution = contents.resolution;
    const bool force = args.flag("--force");
    // An unusable picture stops the run before anything is written unless --force is given; the
    // same flag becomes acceptUnusable for the install.
    if (picture && !force)
        if (const auto reason = unusablePictureReason(contents.picture))
            throw Failed("Unable to install the picture of " + file.string() + ": " + *reason +
                         "; nothing was written; give --force to install it anyway");
    const GamePictureInstall install{.keepBackup = args.flag("--backup"), .acceptUnusable = force};
    const GamePicturePaths paths = gamePicturePaths(exe, resolution);
    // The picture's target is checked before the layout goes in, so a refusal here leaves the game
    // untouched.
    if (picture)
        if (const auto problem = gamePictureTargetProblem(paths, install))
            throw Failed("Unable to install the picture of " + file.string() + ": " + *problem +
                         " Nothing was written.");
    // Only a NotTheGame problem may be overridden with --force; every other problem stops the
    // patch.
    if (const auto problem = checkLayoutForGameExe(exe, resolution, layout)) {
        if (problem->kind != GameExeProblem::Kind::NotTheGame)
            throw Failed("Unable to patch GP2: " + problem->message);
        if (!force)
            throw Failed("Unable to patch GP2: " + problem->message +
                         "; give --force to patch it anyway");
    }
    if (const auto problem = writeLayoutToGameExe(exe, resolution, layout, force))
        throw Failed("Unable to patch GP2: " + problem->message);
    std::printf("GP2 has successfully been patched with new cockpit layout (%s)\n",
                std::string(resolutionName(resolution)).c_str());
    // From here the layout is in the game: a later failure leaves it there, which the message
    // after a FileWriteError tells the user.
    if (!picture) return Success;

    // A mismatch between picture and resolution only warns on standard error; the install still
    // runs.
    const std::string note = pictureMismatchNote(contents.picture, resolution);
    if (!note.empty())
        std::fprintf(stderr, "pitwright-cli direct-patch: warning: %s\n",
                     escapedForTerminal(note).c_str());
    GamePictureBackup backup = GamePictureBackup::NotAsked;
    try {
        backup = installGamePicture(paths, contents.picture, install);
    } catch (const FileWriteError& error) {
        throw Failed(std::string(error.what()) + " (the layout was written)");
    }
    // Reports what became of the old picture; NotAsked prints nothing extra here.
    switch (backup) {
        case GamePictureBackup::Made:
            std::printf("kept the old cockpit picture as %s\n",
                        escapedForTerminal(paths.backup.string()).c_str());
            break;
        case GamePictureBackup::KeptEarlier:
            std::printf("%s already holds an earlier picture and was left as it is\n",
                        escapedForTerminal(paths.backup.string()).c_str());
            break;
        case GamePictureBackup::NothingToKeep:
            std::printf("no old cockpit picture to back up (%s does not exist)\n",
                        escapedForTerminal(paths.picture.string()).c_str());
            break;
        case GamePictureBackup::NotAsked:
            break;
    }
    std::printf("installed the cockpit picture as %s\n",
                escapedForTerminal(paths.picture.string()).c_str());
    return Success;
}

}  // namespace Pitwright::Cli
