# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for pitwright-cli.

set -l verbs show-layout write-layout show-options set-options zlt-info zlt-extract zlt-create thumbnail direct-patch decode-pcx import-picture make-demo
complete -c pitwright-cli -f
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -l help -d 'print the usage'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -l version -d 'print the version'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a show-layout -d 'print the layout kept in GP2.EXE'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a write-layout -d 'write a layout into GP2.EXE'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a show-options -d 'print the cockpit options kept in GP2.EXE'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a set-options -d 'write cockpit options into GP2.EXE'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a zlt-info -d 'print a layout file'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a zlt-extract -d 'write the picture of a layout file'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a zlt-create -d 'make a layout file'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a thumbnail -d 'a layout file picture as a PNG'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a direct-patch -d 'install a layout file into GP2.EXE'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a decode-pcx -d 'decode a PCX picture into a PPM or PNG'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a import-picture -d 'a painting into a cockpit PCX'
complete -c pitwright-cli -n "not __fish_seen_subcommand_from $verbs" -a make-demo -d 'make a stand-in game folder'

# Names by extension, once a verb is there.
function __pitwright_cli_files
    for f in (__fish_complete_path (commandline -ct))
        if test -d "$f"; or string match -qir -- "\.($argv[1])\$" "$f"
            echo $f
        end
    end
end
complete -c pitwright-cli -n "__fish_seen_subcommand_from show-layout write-layout show-options set-options direct-patch" -a '(__pitwright_cli_files exe)'
complete -c pitwright-cli -n "__fish_seen_subcommand_from write-layout set-options" -a '(__pitwright_cli_files json)'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-info zlt-extract zlt-create thumbnail direct-patch" -a '(__pitwright_cli_files zlt)'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-extract decode-pcx" -a '(__pitwright_cli_files pcx)'
complete -c pitwright-cli -n "__fish_seen_subcommand_from decode-pcx" -a '(__pitwright_cli_files ppm)'
complete -c pitwright-cli -n "__fish_seen_subcommand_from thumbnail" -a '(__pitwright_cli_files png)'
complete -c pitwright-cli -n "__fish_seen_subcommand_from make-demo" -a '(__fish_complete_directories)'

complete -c pitwright-cli -n "__fish_seen_subcommand_from $verbs" -l help -d 'the verb usage'
complete -c pitwright-cli -n "__fish_seen_subcommand_from show-layout write-layout zlt-create" -l res -x -a 'svga vga' -d 'resolution'
complete -c pitwright-cli -n "__fish_seen_subcommand_from show-layout show-options zlt-info" -l json -d 'print JSON'
complete -c pitwright-cli -n "__fish_seen_subcommand_from write-layout set-options direct-patch" -l force -d 'also a file that does not look like the game'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l picture -r -a '(__pitwright_cli_files pcx)' -d 'the picture'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l layout -r -a '(__pitwright_cli_files json)' -d 'layout JSON'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l from-exe -r -a '(__pitwright_cli_files exe)' -d 'layout from GP2.EXE'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l name -x -d 'author name'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l email -x -d 'e-mail'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l date -x -d 'date'
complete -c pitwright-cli -n "__fish_seen_subcommand_from zlt-create" -l comment -x -d 'comment'
complete -c pitwright-cli -n "__fish_seen_subcommand_from thumbnail" -l size -x -a '128 256 512 1024' -d 'largest edge'
complete -c pitwright-cli -n "__fish_seen_subcommand_from direct-patch" -l picture -d 'install the picture too'
complete -c pitwright-cli -n "__fish_seen_subcommand_from direct-patch" -l backup -d 'keep the old picture'
