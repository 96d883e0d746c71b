#pragma once

// The teachers, parents or children of the current class for the address book, one page.
//
//   auto request = GetAddressBookRequest::initRequest();
//   request->addressBookType = GetAddressBookRequest::Parents; request->pageSize = 2000;
//   request->setOwner(screen); ...finish and failed blocks...; request->startRun();

#include "core/requests/TolvaneRequest.h"
#include "media/contacts/QXAddressBookInfo.h"

#include <QByteArray>
#include <QList>

#include <optional>

class GetAddressBookRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetAddressBookRequest)

public:
    enum : quint64 { Teachers = 10105101, Children = 10105102, Parents = 10105103 };

    struct Reply {
        bool accepted = false;
        qint64 code = 0;
        QString msg;
        QList<QXAddressBookInfo> contacts;
    };
    // Accepted only for a JSON object with code 200; a missing or non-array "result" is an
    // empty list.
    static Reply parseReply(const QByteArray &body);
    // The path on the JSON host for a list kind; empty for an unknown kind.
    static QString pathForType(quint64 type);

    void startRun() override;

    quint64 addressBookType = Teachers;
    qint64 pageSize = 2000;
    qint64 pageNum = 1;
    // Set by an accepted reply only; a transport failure finishes without it.
    std::optional<QList<QXAddressBookInfo>> addressbookInfos;

protected:
    void requestFinished() override;
};
