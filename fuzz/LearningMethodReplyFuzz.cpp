// The article page reply reader: the same body answers the same twice, a JSON body written
// again compactly answers as the body did, and only an accepted reply carries articles.

#include "fuzz/FuzzTarget.h"

#include "info/QXGetLearningMethodRequest.h"

#include <QJsonDocument>

namespace {

bool learningMethodFuzzSame(const LearningMethodReply &a, const LearningMethodReply &b)
{
    return a.parsed == b.parsed && a.code == b.code && a.msg == b.msg && a.desc == b.desc
        && a.accepted == b.accepted && a.totalpage == b.totalpage && a.lists == b.lists;
}

} // namespace

BW_FUZZ_TARGET(learning_method_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const LearningMethodReply reply = LearningMethodReply::read(input);
    BW_FUZZ_CHECK(learningMethodFuzzSame(LearningMethodReply::read(input), reply));
    BW_FUZZ_CHECK(!reply.accepted || (reply.parsed && reply.code == 200));
    BW_FUZZ_CHECK(reply.accepted || !reply.lists);
    if (!reply.parsed)
        return 0;
    const QByteArray compact = fuzzsupport::jsonRewritten(QJsonDocument::fromJson(input));
    BW_FUZZ_CHECK(learningMethodFuzzSame(LearningMethodReply::read(compact), reply));
    return 0;
}
