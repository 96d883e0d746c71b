#pragma once

// The two SOAP replies of the parent's pick-up screen, read from their bytes so any body
// can be read without a network: the child's events of a day ("safelyShuttleParent") and
// the child with the persons allowed to pick it up ("getIdentification").

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

struct ParentPickUpReply {
    enum class Kind {
        Unreadable,  // no body, not XML, no result element, not a JSON object, or an empty one
        Refused,     // "result" other than "success"
        Loaded,      // "success": `events` holds the day's events (maybe none)
    };
    Kind kind = Kind::Unreadable;
    // The events that are dictionaries, in reply order; none unless Loaded or when "msg"
    // is not a list.
    QVariantList events;

    static constexpr const char *kOperation = "safelyShuttleParent";
    static ParentPickUpReply read(const QByteArray &body);
};

struct RecognizeChildReply {
    enum class Kind {
        Unreadable,  // as for the events
        Refused,     // "result" other than "success"
        Unusable,    // "success" with a "msg" that is not a list or whose first element is no dictionary
        Loaded,      // "success" with a usable "msg"
    };
    Kind kind = Kind::Unreadable;
    // The reply's "msg" when Loaded; element 0 is the child.
    QVariantList msg;

    static constexpr const char *kOperation = "getIdentification";
    static RecognizeChildReply read(const QByteArray &body);

    // The child of a "msg" list (its element 0), empty when there is none.
    static QVariantMap child(const QVariantList &msg);
    // The child's persons ("parents") that are dictionaries, in reply order.
    static QVariantList persons(const QVariantList &msg);
};
