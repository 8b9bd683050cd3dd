// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace Pitwright {

// Raised when registering or unregistering could not finish; the text says
// which file or key refused and why.
class AssociationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The layout file type (*.zlt, *.ZLT, files beginning "ZLTQEB") opened by
// this program, for the current user only.
//
// On a freedesktop desktop, registering makes the program's entry the type's
// default in $XDG_CONFIG_HOME/mimeapps.list. Where no installed package
// brings the entry (a program built or unpacked by the user), it also writes
// the same data the package brings (built into the program): the MIME type to
// $XDG_DATA_HOME/mime/packages/, the desktop entry with this program's full
// path (and RegisteredEntryMark) to $XDG_DATA_HOME/applications/, the icon to
// the user's hicolor theme; with a packaged entry, such a copy would hide it
// and outlive the package, so none is written and an earlier one is removed.
// Then the desktop's caches are refreshed where their tools are installed.
// Unregistering takes away only what registering wrote: the default unless
// the user has since given it to another program, the marked entry, the type
// and the icon while they are the program's own bytes. mimeapps.list is the user's file:
// edited as bytes, written through a link, never removed.
//
// On Windows the same keys as ever, under the user's own classes root
// (HKEY_CURRENT_USER\Software\Classes), so no administrator is needed.
namespace FileAssociation {

inline constexpr char MimeType[] = "application/x-pitwright-zlt";
inline constexpr char DesktopId[] = "io.github.pitwright.Pitwright.desktop";
// The line that marks a desktop entry this program wrote for one user.
inline constexpr char RegisteredEntryMark[] = "X-Pitwright-Registered=user";

// Both raise AssociationError; files written before a failure stay.
void registerLayoutFiles(const QString& executable);
void unregisterLayoutFiles();

// The Exec line's program argument, quoted as a desktop entry needs it (blanks,
// quotes, '$', '%' and backslashes in the path survive).
QString desktopExecArgument(const QString& executable);
// The desktop entry that starts `executable` with the file to open.
QString desktopEntry(const QString& executable);

}  // namespace FileAssociation

}  // namespace Pitwright
