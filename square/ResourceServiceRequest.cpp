/*
 * Builds, sends and reads the calls to the resource service. A builder fixes the path, tag and
 * members; startRun() adds the per-call members and the address and sends; requestFinished()
 * checks the status, stores the parsed reply and then tells the caller. The path is used twice,
 * for the address and to choose between JSON and plain text when reading. The static readers work
 * on a stored reply and turn an unexpected shape into an empty result, so screens can use them
 * without checking the shape first.
 */
#include "square/ResourceServiceRequest.h"

#include "core/foundation/HXJModel.h"
#include "platform/foundation/Config.h"
#include "platform/ui/Application.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QRandomGenerator>

#include "square/ResourceItems.h"

const QString ResourceServiceRequest::kPathResourcesShare = QStringLiteral("/rvq/resources_share");
const QString ResourceServiceRequest::kPathClientVideo = QStringLiteral("/rvq/client_video");
const QString ResourceServiceRequest::kPathResourceSpecies = QStringLiteral("/rvq/resource_species");
// A label for recognising replies, not the HTTP verb: the calls that carry it are sent as POST
// too.
const QString ResourceServiceRequest::kTagGet = QStringLiteral("get");

namespace {

// Keeps the elements that convert to a dictionary, in their order, and drops the rest. Positions
// in the result can therefore differ from those in the reply. A value that is no list gives an
// empty list.
QVariantList resourceServiceObjects(const QVariant &value)
{
    QVariantList out;
    const auto list = HXJModel::toArrayWithJsonValue(value);
    if (!list)
        return out;
    for (const QVariant &element : *list) {
        if (const auto dict = HXJModel::toDictionaryWithJsonValue(element))
            out.append(*dict);
    }
    return out;
}

} // namespace

// Common end of the builders. Nothing is sent here, and the address is not yet set; the caller
// still has to attach its callbacks and call startRun().
std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::build(const QString &path, const QString &tag,
                                                                      const RequestArguments &members)
{
    auto request = initRequest();
    request->m_path = path;
    request->m_tag = tag;
    request->setArguments(members);
    request->setTimeOutMilliseconds(kResourceTimeoutMs);
    return request;
}

std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::resourcesByAgeGroup(const QString &speciesList,
                                                                                    const QString &gradeId,
                                                                                    const QString &extensionName,
                                                                                    int page)
{
    // Numbers travel as text, so page 2 is sent as "2". The page is passed on without a range
    // check.
    return build(kPathResourcesShare, kTagGet,
                 {{QStringLiteral("ResourceSpeciesId"), speciesList},
                  {QStringLiteral("GradeId"), gradeId},
                  {QStringLiteral("ExtensionName"), extensionName},
                  {QStringLiteral("IsCount_size"), QStringLiteral("1")},
                  {QStringLiteral("Limit"), QStringLiteral("9")},
                  {QStringLiteral("Page_num"), QString::number(page)}});
}

std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::resourceSearch(const QString &keyword,
                                                                               const QString &extensionName,
                                                                               int page)
{
    // Unlike resourcesByAgeGroup(), this sends no "GradeId", so the search is not narrowed to one
    // age group.
    return build(kPathResourcesShare, kTagGet,
                 {{QStringLiteral("ResourceSpeciesId"),
                   ResourceSpeciesList::forResourcesShare(ResourceSpeciesList::earlyEducationCategories())},
                  {QStringLiteral("ResourceName"), keyword},
                  {QStringLiteral("IsCount_size"), QStringLiteral("1")},
                  {QStringLiteral("Limit"), QStringLiteral("9")},
                  {QStringLiteral("Page_num"), QString::number(page)},
                  {QStringLiteral("ExtensionName"), extensionName}});
}

std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::classroomVideoList(const QString &speciesList,
                                                                                   int page)
{
    // With an empty tag prepareHttpRequest() sets neither tag nor user info, so the reply cannot
    // be told by kTagGet.
    return build(kPathClientVideo, QString(),
                 {{QStringLiteral("Resource_species_id"), speciesList},
                  {QStringLiteral("Aspect"), QStringLiteral("1")},
                  {QStringLiteral("Page_num"), QString::number(page)},
                  {QStringLiteral("Res_defination"), QStringLiteral("1")}});
}

std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::keywordVideoSearch(const QString &keyword, int page)
{
    // This endpoint names the category member "Resource_species_id" and wants "*" between
    // categories, where "/rvq/resources_share" uses "ResourceSpeciesId" and "|".
    return build(kPathClientVideo, kTagGet,
                 {{QStringLiteral("Aspect"), QStringLiteral("1")},
                  {QStringLiteral("Page_num"), QString::number(page)},
                  {QStringLiteral("Res_defination"), QStringLiteral("1")},
                  {QStringLiteral("Key_word"), keyword},
                  {QStringLiteral("Limit"), QStringLiteral("8")},
                  {QStringLiteral("Resource_type"), QStringLiteral("1")},
                  {QStringLiteral("Resource_species_id"),
                   ResourceSpeciesList::forClientVideo(ResourceSpeciesList::classroomSearchCategories())}});
}

std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::classroomSections()
{
    return build(kPathClientVideo, kTagGet,
                 {{QStringLiteral("Video_num"), QStringLiteral("4")},
                  {QStringLiteral("Aspect"), QStringLiteral("1")},
                  {QStringLiteral("Column_id"), QStringLiteral("05")},
                  {QStringLiteral("Res_defination"), QStringLiteral("1")}});
}

std::shared_ptr<ResourceServiceRequest> ResourceServiceRequest::speciesOf(const QString &speciesId)
{
    return build(kPathResourceSpecies, kTagGet, {{QStringLiteral("Resource_species_id"), speciesId}});
}

// bounded(26) yields 0 to 25, so adding it to 'a' stays within 'a' to 'z'.
QString ResourceServiceRequest::streamingNo()
{
    QString out;
    out.reserve(32);
    for (int i = 0; i < 32; ++i)
        out.append(QChar(u'a' + QRandomGenerator::global()->bounded(26)));
    return out;
}

// The C locale keeps the digits and format independent of the user's language settings.
QString ResourceServiceRequest::timeStamp()
{
    // Qt's "yyyy" is the calendar year, which is what the service expects even in the last
    // days of December.
    return QLocale::c().toString(platform::Application::shared().now(), QStringLiteral("yyyy-MM-ddHHmmss"));
}

void ResourceServiceRequest::startRun()
{
    // Both members are set at the start rather than in build(), so the time is that of sending;
    // members() does not show them before this point.
    setArgument(QStringLiteral("StreamingNo"), streamingNo());
    setArgument(QStringLiteral("TimeStamp"), timeStamp());
    // The address must be in place before startWithType() sends the request.
    setUrlString(serverUrl(platform::Server::Resource, m_path));
    startWithType(RequestSendTypePostJsonInfo);
}

void ResourceServiceRequest::prepareHttpRequest(platform::HttpRequest &request)
{
    request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    if (!m_tag.isEmpty()) {
        request.setTag(m_tag);
        request.setUserInfo({{QStringLiteral("name"), m_tag}});
    }
}

// Exactly one callback runs on each path through here. A 2xx reply counts as finished even if its
// body is not JSON; result() is then invalid and the list readers return empty lists.
void ResourceServiceRequest::requestFinished()
{
    const auto http = httpRequest();
    // Without an HTTP request object the status counts as 0 and falls into the failure branch.
    const int status = http ? http->statusCode() : 0;
    // An error page is a failure, never an empty list the screen would call "no data".
    if (status < 200 || status > 299) {
        callbackFailed();
        return;
    }
    const QByteArray body = responseData();
    // The species reply is plain text and would fail as JSON. An empty one goes to readReply()
    // instead, so result() then holds an empty dictionary, not a string.
    if (m_path == kPathResourceSpecies && !body.isEmpty())
        m_result = readSpeciesText(body);
    else
        m_result = readReply(body);
    // Must come after m_result is set, because the finish callback reads result().
    callbackFinish();
}

QVariant ResourceServiceRequest::readReply(const QByteArray &body)
{
    if (body.isEmpty())
        return QVariantMap();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return {};
    // A JSON array becomes a QVariantList and an object a QVariantMap, the two shapes the readers
    // below start from.
    return document.toVariant();
}

QVariantList ResourceServiceRequest::resourceList(const QVariant &reply)
{
    return resourceServiceObjects(reply);
}

QVariantMap ResourceServiceRequest::classroomReply(const QVariant &reply)
{
    return HXJModel::toDictionaryWithJsonValue(reply).value_or(QVariantMap());
}

QVariantList ResourceServiceRequest::classroomVideos(const QVariant &reply)
{
    return resourceServiceObjects(classroomReply(reply).value(QStringLiteral("res")));
}

// The service repeats the total on the videos themselves, so the first element that is an object
// answers for the whole list.
QString ResourceServiceRequest::classroomTotal(const QVariant &reply)
{
    const QVariantList videos = classroomVideos(reply);
    return videos.isEmpty() ? QString(QLatin1String("")) : ClassroomVideoItem(videos.first().toMap()).total();
}

QString ResourceServiceRequest::readSpeciesText(const QByteArray &body)
{
    // Bytes that are not valid UTF-8 become replacement characters; the conversion does not fail.
    return QString::fromUtf8(body);
}
