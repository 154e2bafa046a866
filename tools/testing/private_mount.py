"""A directory shown in place of another for one program: the program runs
in a mount namespace of its own in which `source` is bound over `target`,
so that what it reads or writes there never reaches the tests beside it
(a scratch copy of a staged folder, a /tmp of its own). Root needs only
the mount namespace; anyone else also maps itself to root in a user
namespace."""
import os


def seen_at(source, target):
    """The command prefix that runs a program with `source` shown at `target`.
    A failed mount exits 99 before the program starts."""
    user = [] if os.geteuid() == 0 else ["--map-root-user"]
    return ["unshare", "--mount", "--propagation", "private", *user, "--",
            "sh", "-c", 'mount --bind "$1" "$2" || exit 99; shift 2; exec "$@"', "sh", source, target]
