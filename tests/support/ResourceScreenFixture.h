#pragma once

// The resource service's screens on the account fixture's window: the first fake server
// stands in for the resource service, and the JsonInfo of each call is read back in order.
// A fixture whose screens show pages or play media sets `recordingWeb` in its constructor
// so that web views record what they are asked to load.
#include "app_account/AccountScreenFixture.h"

#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/WebView.h"

#include <QJsonObject>

class ResourceScreenFixture : public AccountScreenFixture {
protected:
    bool recordingWeb = false;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        if (recordingWeb)
            platform::WebView::setBackendFactory([] { return new platform::RecordingWebBackend(); });
        setServer("RESOURCE", first);
    }

    void TearDown() override
    {
        qunsetenv("BRIGHTWICK_URL_RESOURCE");
        AccountScreenFixture::TearDown();
        if (recordingWeb)
            platform::WebView::setBackendFactory({});
    }

    static QString field(const QJsonObject &call, const char *key) { return call.value(QLatin1String(key)).toString(); }

    // The JsonInfo of every call to `path` of the first server, in order.
    QList<QJsonObject> jsonCalls(const QByteArray &path) const
    {
        QList<QJsonObject> calls;
        for (const testsupport::RecordedRequest &r : first.requests()) {
            if (r.path == path)
                calls << jsonInfoObject(r);
        }
        return calls;
    }
    bool waitForJsonCalls(const QByteArray &path, int n,
                          std::source_location where = std::source_location::current()) const
    {
        return testsupport::waitFor([&] { return jsonCalls(path).size() >= n; }, std::chrono::milliseconds(5000), where);
    }

    // Pushes `screen` without animation onto the stack `show` began and lets it load.
    template <class T>
    T *pushScreen(T *screen)
    {
        nav->pushViewController(screen, false);
        testsupport::spin();
        return screen;
    }
    void popScreen()
    {
        nav->popViewController(false);
        testsupport::spin();
    }
};
