#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace httplib {
struct Request;
struct Response;
}

namespace devserver {

class HttpCall;

using RouteHandler = std::function<void(const HttpCall &call, httplib::Response &res)>;

// The route table of one service: (method, path) -> handler. Areas add their routes
// before the servers start; afterwards the table is only read.
class ServiceRoutes {
public:
    enum class Method { Get, Post, Any };

    // `path` is exact ("/publicV4/loginV4") or a prefix when it ends with "*" ("/pictures/*").
    void add(Method method, const QString &path, RouteHandler handler);
    void get(const QString &path, RouteHandler handler) { add(Method::Get, path, std::move(handler)); }
    void post(const QString &path, RouteHandler handler) { add(Method::Post, path, std::move(handler)); }
    // The app's GET requests go out as POSTs when they carry a body, so JSON API calls take both.
    void any(const QString &path, RouteHandler handler) { add(Method::Any, path, std::move(handler)); }
    // A POST whose multipart body the handler reads itself: the app's upload bodies
    // have no closing delimiter, which a strict multipart parser refuses.
    void postRawMultipart(const QString &path, RouteHandler handler);

    bool wantsRawBody(const QString &path) const;
    // Runs the matching handler; false when no route matches.
    bool dispatch(const HttpCall &call, httplib::Response &res) const;

    // "//MicroPortal/getMicroPortalUrl" and "/MicroPortal/getMicroPortalUrl" are one route.
    static QString normalisedPath(const QString &path);

private:
    struct Route {
        Method method;
        QString path;
        bool prefix;
        bool rawBody;
        RouteHandler handler;
    };
    const Route *find(const QString &method, const QString &path) const;

    QList<Route> m_routes;
};

} // namespace devserver
