/*
 * Turns the loosely typed dictionaries of the resource service into named text reads, and builds
 * the category strings sent back to it. The item getters share one helper that looks up a key and
 * converts its value at the time of the call, so nothing is cached. Category strings are made in
 * two steps: a path of codes becomes one closed category, then several categories are joined with
 * the separator of the endpoint in question.
 */
#include "square/ResourceItems.h"

#include "core/foundation/HXJModel.h"

namespace {

// The lookup is case-sensitive, so the keys must match the service's spelling exactly, including
// mixed forms such as "Browse_count". A missing key yields an invalid value, which goes through
// the same converter.
QString resourceItemText(const QVariantMap &dict, const char *key)
{
    return HXJModel::toStringWithJsonValue(dict.value(QLatin1String(key)));
}

} // namespace

QString SquareResourceItem::resourceId() const { return resourceItemText(m_dict, "ResourceId"); }
QString SquareResourceItem::resourceName() const { return resourceItemText(m_dict, "ResourceName"); }
QString SquareResourceItem::resourceUrl() const { return resourceItemText(m_dict, "ResourceUrl"); }
QString SquareResourceItem::resourceIcon() const { return resourceItemText(m_dict, "ResourceIcon"); }
QString SquareResourceItem::extensionName() const { return resourceItemText(m_dict, "ExtensionName"); }
QString SquareResourceItem::duration() const { return resourceItemText(m_dict, "Duration"); }
QString SquareResourceItem::browseCount() const { return resourceItemText(m_dict, "Browse_count"); }

bool SquareResourceItem::playsFromAddress() const
{
    // The comparison is case-sensitive and looks at the very end: "a.mp4" passes, while "a.MP4"
    // and "a.mp4?x=1" do not.
    return resourceUrl().endsWith(QLatin1String("mp4"));
}

bool SquareResourceItem::isVideo() const
{
    return extensionName() == QLatin1String("MP4");
}

QString ClassroomVideoItem::resourceName() const { return resourceItemText(m_dict, "ResourceName"); }
QString ClassroomVideoItem::resLength() const { return resourceItemText(m_dict, "Res_length"); }
QString ClassroomVideoItem::resImage() const { return resourceItemText(m_dict, "Res_image"); }
QString ClassroomVideoItem::resAddress() const { return resourceItemText(m_dict, "Res_address"); }
QString ClassroomVideoItem::browseCount() const { return resourceItemText(m_dict, "Browse_count"); }
QString ClassroomVideoItem::total() const { return resourceItemText(m_dict, "Total"); }
QString ClassroomVideoItem::resAddressM3u8() const { return resourceItemText(m_dict, "Res_address_m3u8"); }
QString ClassroomVideoItem::resImageM3u8() const { return resourceItemText(m_dict, "Res_image_m3u8"); }

QString ResourceSpeciesList::category(const QStringList &path)
{
    return path.join(QLatin1Char(',')) + QLatin1Char(';');
}

// Two categories give "T11,T028,T0112;|T11,T028,T0113;": each keeps its own ";" before the
// separator. One category has no separator, and an empty list gives an empty string.
QString ResourceSpeciesList::forResourcesShare(const QStringList &categories)
{
    return categories.join(QLatin1Char('|'));
}

QString ResourceSpeciesList::forClientVideo(const QStringList &categories)
{
    return categories.join(QLatin1Char('*'));
}

const QStringList &ResourceSpeciesList::earlyEducationCategories()
{
    // Built on the first call and kept for the life of the program, so returning a reference is
    // sound.
    static const QStringList categories = [] {
        QStringList out;
        for (const char *code : {"T0112", "T0113", "T0101", "T0095", "T0096", "T0114", "T0115", "T0116", "T0100"})
            out.append(category({QStringLiteral("T11"), QStringLiteral("T028"), QLatin1String(code)}));
        return out;
    }();
    return categories;
}

const QStringList &ResourceSpeciesList::classroomSearchCategories()
{
    static const QStringList categories = [] {
        QStringList out;
        // These paths have two codes, not three: "T028" becomes "T11,T028;".
        for (const char *code : {"T011", "T012", "T021", "T028", "T017"})
            out.append(category({QStringLiteral("T11"), QLatin1String(code)}));
        return out;
    }();
    return categories;
}
