#pragma once

namespace devserver {

class DevServer;

// The reply threads of teacher comments, album posts and moment posts: loading a post with
// its replies and the three writes ("createReply", "publishComment", "replyComment").
class CommentRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
