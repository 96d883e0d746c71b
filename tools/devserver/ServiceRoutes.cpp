/*
 * Keeps a list of routes and runs the handler of the first one that fits a request's method and
 * path. Paths are normalised when they are added, so lookups must bring a normalised path too. The
 * list is searched without a lock, which holds as long as no route is added while requests run.
 */
#include "tools/devserver/ServiceRoutes.h"

#include "tools/devserver/HttpCall.h"

#include <QRegularExpression>

namespace devserver {

void ServiceRoutes::add(Method method, const QString &path, RouteHandler handler)
{
    const bool prefix = path.endsWith(QLatin1Char('*'));
    m_routes.append({method, normalisedPath(prefix ? path.chopped(1) : path), prefix, false, std::move(handler)});
}

void ServiceRoutes::postRawMultipart(const QString &path, RouteHandler handler)
{
    m_routes.append({Method::Post, normalisedPath(path), false, true, std::move(handler)});
}

// The order of adding decides: an exact route added after a prefix that covers it is not reached.
// HEAD counts as GET.
const ServiceRoutes::Route *ServiceRoutes::find(const QString &method, const QString &path) const
{
    const bool isGet = method == QLatin1String("GET") || method == QLatin1String("HEAD");
    const bool isPost = method == QLatin1String("POST");
    for (const Route &route : m_routes) {
        const bool methodOk = route.method == Method::Any ? (isGet || isPost)
                              : route.method == Method::Get ? isGet
                                                            : isPost;
        const bool pathOk = route.prefix ? path.startsWith(route.path) : path == route.path;
        if (methodOk && pathOk)
            return &route;
    }
    return nullptr;
}

bool ServiceRoutes::wantsRawBody(const QString &path) const
{
    const Route *route = find(QStringLiteral("POST"), normalisedPath(path));
    return route && route->rawBody;
}

bool ServiceRoutes::dispatch(const HttpCall &call, httplib::Response &res) const
{
    const Route *route = find(call.method(), call.path());
    if (!route)
        return false;
    route->handler(call, res);
    return true;
}

QString ServiceRoutes::normalisedPath(const QString &path)
{
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    QString result = path;
    result.replace(slashes, QStringLiteral("/"));
    // An empty path becomes "/".
    if (!result.startsWith(QLatin1Char('/')))
        result.prepend(QLatin1Char('/'));
    return result;
}

} // namespace devserver
