// The resource service's reply readers: the same body answers the same twice; a JSON body
// written again compactly answers as the body did; a resource list holds only objects, no
// more than the reply's list; a species text of valid UTF-8 is the body's text exactly, less a byte-order mark.

#include "fuzz/FuzzTarget.h"

#include "square/ResourceServiceRequest.h"

#include <QJsonDocument>
#include <QStringDecoder>

BW_FUZZ_TARGET(resource_service_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);

    const QVariant reply = ResourceServiceRequest::readReply(input);
    BW_FUZZ_CHECK(ResourceServiceRequest::readReply(input) == reply);
    if (input.isEmpty())
        BW_FUZZ_CHECK(reply == QVariant(QVariantMap()));
    if (reply.isValid() && !input.isEmpty()) {
        const QByteArray compact = fuzzsupport::jsonRewritten(QJsonDocument::fromJson(input));
        BW_FUZZ_CHECK(ResourceServiceRequest::readReply(compact) == reply);
    }

    const QVariantList resources = ResourceServiceRequest::resourceList(reply);
    BW_FUZZ_CHECK(ResourceServiceRequest::resourceList(reply) == resources);
    BW_FUZZ_CHECK(resources.size() <= (reply.metaType().id() == QMetaType::QVariantList ? reply.toList().size() : 0));
    for (const QVariant &resource : resources)
        BW_FUZZ_CHECK(resource.metaType().id() == QMetaType::QVariantMap);
    const QVariantList videos = ResourceServiceRequest::classroomVideos(reply);
    BW_FUZZ_CHECK(ResourceServiceRequest::classroomTotal(reply) == ResourceServiceRequest::classroomTotal(reply));
    BW_FUZZ_CHECK(videos.isEmpty() || !ResourceServiceRequest::classroomReply(reply).isEmpty());

    const QString species = ResourceServiceRequest::readSpeciesText(input);
    BW_FUZZ_CHECK(ResourceServiceRequest::readSpeciesText(input) == species);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(input);
    // A leading byte-order mark marks the encoding; it is no part of the text.
    const QByteArray withoutMark = input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input;
    if (!decoder.hasError())
        BW_FUZZ_CHECK(species.toUtf8() == withoutMark);
    return 0;
}
