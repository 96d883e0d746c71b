#pragma once

#include <QByteArray>

namespace platform {

// The proxy variables of the environment (http_proxy, https_proxy, no_proxy ...) are read by
// the app's HTTP client and by every player and engine it starts. The app's own servers on
// loopback (the file server, a local stand-in for the platform) are never behind a proxy,
// whatever the desktop set: at start the process adds loopback to no_proxy and NO_PROXY,
// keeping what the user listed.
//
// GStreamer's HTTP source and libvlc read http_proxy and never no_proxy, so the process takes
// http_proxy out of the environment: the app's own requests get it back (httpProxy(), with
// no_proxy applied), and it stays as HTTP_PROXY, which GLib's proxy resolver (the one the
// HTTP source uses without a proxy of its own) reads with no_proxy, and those two do not.
//
//   int main(int argc, char **argv) { platform::ProxyEnvironment::keepLoopbackDirect(); ... }
class ProxyEnvironment {
public:
    // The loopback entries, as libcurl, GLib and the players read no_proxy.
    static constexpr char kLoopback[] = "127.0.0.0/8,::1,localhost";

    // Call first in main, before any thread starts: the environment is not safe to change
    // while another thread reads it.
    static void keepLoopbackDirect();

    // `current` with the loopback entries it lacks appended.
    static QByteArray withLoopback(const QByteArray &current);

    // The proxy for plain-http requests that keepLoopbackDirect took out of the environment;
    // empty when none was set. Any thread.
    static QByteArray httpProxy();
};

} // namespace platform
