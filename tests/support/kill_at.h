#pragma once
// A seam of the file layer's save that ends the process (SIGKILL) at a given
// step: every rename and link through os_save_rename_hook and
// os_save_link_hook counts; links are refused, as a FAT folder refuses
// them, when no_links. For a child process, which sets it up itself.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/os_file.h"

struct KillAt {
    static inline int left = 0;
    static inline bool no_links = false;
    static void step() {
        if (--left == 0) ::kill(::getpid(), SIGKILL);
    }
    static int rename(int from_dir, const char* from, int to_dir, const char* to) {
        step();
        return ::renameat(from_dir, from, to_dir, to);
    }
    static int link(int from_dir, const char* from, int to_dir, const char* to, int flags) {
        step();
        if (no_links) {
            errno = EPERM;
            return -1;
        }
        return ::linkat(from_dir, from, to_dir, to, flags);
    }
    // Sets the seams up to end the process at step k.
    static void install(int k, bool links) {
        left = k;
        no_links = !links;
        os_save_rename_hook = rename;
        os_save_link_hook = link;
    }
    // fn (its result the exit code) in a child process whose save the seams
    // end at step k: its wait status, -1 when it could not be waited for.
    static int run(int k, bool links, const std::function<int()>& fn) {
        const pid_t child = ::fork();
        if (child == 0) {
            install(k, links);
            ::_exit(fn());
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child ? status : -1;
    }
};
