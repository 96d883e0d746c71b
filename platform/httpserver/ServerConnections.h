#pragma once

// cpp-httplib gives a handler no socket, and a stopped server keeps serving its
// kept-alive connections until they idle out. These find this process's connected
// sockets by their ports and shut them down, so a stop ends its connections at once and
// a handler can drop its own connection. Header-only: test servers use it without
// linking the file server.

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::serverconnections {

inline int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// Shuts down every connected socket of this process whose local port is `localPort`
// and, when `peerPort` is not -1, whose peer port is `peerPort`. Returns how many.
inline int shutDown(int localPort, int peerPort = -1)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return 0;
    int count = 0;
    while (dirent *entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir))
            continue;
        sockaddr_storage local {}, peer {};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLen) != 0
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLen) != 0)
            continue;
        if (portOf(local) == localPort && (peerPort == -1 || portOf(peer) == peerPort)) {
            ::shutdown(fd, SHUT_RDWR);
            ++count;
        }
    }
    closedir(dir);
    return count;
}

} // namespace platform::serverconnections
