// The species list's cut: the same text cuts the same twice; a text too short for the
// lead-in and the close gives nothing; a cut that succeeds gives groups that are never
// empty, no more entries than the text has "*" markers, and codes and names that stand in
// the text as they are (the cut only takes parts out, it never makes text up).

#include "fuzz/FuzzTarget.h"

#include "square/ResourceServiceRequest.h"
#include "square/SquareSpeciesCut.h"

BW_FUZZ_TARGET(square_species_cut)
{
    fuzzsupport::ensureApplication();
    const QString text = ResourceServiceRequest::readSpeciesText(fuzzsupport::bytes(data, size));

    const auto groups = SquareSpeciesCut::groups(text);
    BW_FUZZ_CHECK(SquareSpeciesCut::groups(text) == groups);
    if (text.size() < SquareSpeciesCut::kLeadInLength + SquareSpeciesCut::kClosingLength)
        BW_FUZZ_CHECK(!groups);
    if (!groups)
        return 0;

    BW_FUZZ_CHECK(!groups->isEmpty());
    const QString body = text.mid(SquareSpeciesCut::kLeadInLength,
                                  text.size() - SquareSpeciesCut::kLeadInLength - SquareSpeciesCut::kClosingLength);
    qsizetype entries = 0;
    for (const SquareSpeciesGroup &group : *groups) {
        BW_FUZZ_CHECK(!group.isEmpty());
        for (const SquareSpeciesEntry &entry : group) {
            ++entries;
            BW_FUZZ_CHECK(body.contains(entry.code));
            BW_FUZZ_CHECK(body.contains(entry.name));
        }
    }
    BW_FUZZ_CHECK(entries <= body.count(QLatin1Char('*')));
    return 0;
}
