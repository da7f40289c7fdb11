#pragma once
// A seam of the file layer's save that ends the process (SIGKILL) at a given
// step: every rename and link through os_save_rename_hook and
// os_save_link_hook counts; links are refused, as a FAT folder refuses
// them, when no_links. For a child process, which sets it up itself.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "platform/system/os_file.h"

struct KillAt {
    static inline int left = 0;
    static inline bool no_links = false;
    static void step() {
        if (--left == 0) ::kill(::getpid(), SIGKILL);
    }
    static int rename(const char* from, const char* to) {
        step();
        return std::rename(from, to);
    }
    static int link(const char* from, const char* to) {
        step();
        if (no_links) {
            errno = EPERM;
            return -1;
        }
        return os_link_file(from, to);
    }
    // Sets the seams up to end the process at step k.
    static void install(int k, bool links) {
        left = k;
        no_links = !links;
        os_save_rename_hook = rename;
        os_save_link_hook = link;
    }
};
