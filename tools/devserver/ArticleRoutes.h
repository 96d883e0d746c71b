#pragma once

namespace devserver {

class DevServer;

// The safety and parenting articles, a page at a time, and each article's share page.
class ArticleRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
