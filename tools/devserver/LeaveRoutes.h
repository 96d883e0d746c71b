#pragma once

namespace devserver {

class DevServer;

// The children's leave notes on the JSON API: add, update, delete and list by range
// ("attendances/..."), over the server's LeaveStore. Only a parent of the child may touch
// its notes; add and update name the parent by the bare user id, delete and list by the
// whole "id$province".
class LeaveRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
