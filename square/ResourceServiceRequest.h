#pragma once

// The one request class of the resource service ("/rvq/resources_share",
// "/rvq/client_video", "/rvq/resource_species"). Each screen takes the builder of its own
// call, sets itself as owner and the callbacks, then starts it:
//
//   auto request = ResourceServiceRequest::resourcesByAgeGroup(species, "G02", "MP3", 1);
//   request->setOwner(this);
//   request->setFinishBlock([this](TolvaneRequest &r) {
//       const auto &reply = static_cast<ResourceServiceRequest &>(r);
//       showPage(ResourceServiceRequest::resourceList(reply.result()));
//   });
//   request->setFailedBlock(...);                 // transport failure or an error status
//   request->startRun();
//
// Every call is a POST of one form field "JsonInfo" (pretty-printed JSON of text members,
// always with "StreamingNo" and "TimeStamp") to the resource service's base address, never
// switched by province and without login state, with a 10 s time-out.

#include "core/requests/TolvaneRequest.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class ResourceServiceRequest : public TolvaneRequest {
    TOLVANE_REQUEST(ResourceServiceRequest)

public:
    static constexpr int kResourceTimeoutMs = 10000;
    static const QString kPathResourcesShare;
    static const QString kPathClientVideo;
    static const QString kPathResourceSpecies;
    // The tag screens tell their replies by; every call but the classroom video list's.
    static const QString kTagGet;

    // --- one builder per caller
    // Resources of a category by age group (also the age-group column pages): extension
    // "MP4|SWF" for videos or "MP3" for audio; pages count from 1.
    static std::shared_ptr<ResourceServiceRequest> resourcesByAgeGroup(const QString &speciesList,
                                                                       const QString &gradeId,
                                                                       const QString &extensionName, int page);
    // Keyword search over the nine early-education categories; extension "MP4" or "MP3".
    static std::shared_ptr<ResourceServiceRequest> resourceSearch(const QString &keyword,
                                                                  const QString &extensionName, int page);
    // Classroom videos of a species list; the service's own page size, no tag.
    static std::shared_ptr<ResourceServiceRequest> classroomVideoList(const QString &speciesList, int page);
    // Keyword search over the classroom categories, 8 a page.
    static std::shared_ptr<ResourceServiceRequest> keywordVideoSearch(const QString &keyword, int page);
    // The four videos of each early-education classroom section.
    static std::shared_ptr<ResourceServiceRequest> classroomSections();
    // The subcategories of one category.
    static std::shared_ptr<ResourceServiceRequest> speciesOf(const QString &speciesId);

    // --- the common members
    // 32 letters a-z, drawn uniformly, new for each call.
    static QString streamingNo();
    // The application clock as yyyy-MM-ddHHmmss (calendar year; day and hour run together).
    static QString timeStamp();

    // --- reply readers (no network; each takes the body as it came)
    // An empty body: an empty dictionary; a body that is not JSON: an invalid value (the
    // empty result); else the parsed value.
    static QVariant readReply(const QByteArray &body);
    // The elements of a "/rvq/resources_share" reply that are objects; empty for anything
    // that is not a list.
    static QVariantList resourceList(const QVariant &reply);
    // The reply object of "/rvq/client_video"; empty when the reply is not an object.
    static QVariantMap classroomReply(const QVariant &reply);
    // Its "res" elements that are objects; empty when there is no such list.
    static QVariantList classroomVideos(const QVariant &reply);
    // The "Total" of the first video, as text ("" when there is none).
    static QString classroomTotal(const QVariant &reply);
    // The species reply is text, cut apart by its screen.
    static QString readSpeciesText(const QByteArray &body);

    // --- this request
    QString path() const { return m_path; }
    QString tag() const { return m_tag; }
    // The members sent in "JsonInfo", in the order they were added.
    RequestArguments members() const { return arguments(); }
    // After the finish callback: readReply() of the body; for the species call its text
    // (an empty dictionary when there is none).
    QVariant result() const { return m_result; }

    void startRun() override;

protected:
    void prepareHttpRequest(platform::HttpRequest &request) override;
    void requestFinished() override;

private:
    static std::shared_ptr<ResourceServiceRequest> build(const QString &path, const QString &tag,
                                                         const RequestArguments &members);

    QString m_path;
    QString m_tag;
    QVariant m_result;
};
