/*
 * Keeps the session and the user's settings in one object, filled from the bundled province table
 * and the settings plist when it is first used. The upDate methods set a public field and pass the
 * value to storeValue, which writes the whole saved dictionary to disk; assigning such a field
 * directly changes memory only. Push binding runs from regDevToken or registerToken through
 * bindToken to the push SDK, and its error callback drives the retries. It needs both userId and
 * the device token, which may arrive in either order.
 */
#include "core/SettingData.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/StorageKit.h"
#include "core/foundation/StringKit.h"
#include "core/requests/SoapCall.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpTransfer.h"
#include "platform/services/PushSdk.h"
#include "platform/ui/AlertView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringList>

namespace {

const QString kSettingFolder = QStringLiteral("Data");
const QString kSettingFileName = QStringLiteral("SettingData.plist");
// These keys are the file's format: after renaming one, the value already saved under the old key
// is no longer found.
const QString kKeyLoginDict = QStringLiteral("loginDict");
const QString kKeyLoginStatus = QStringLiteral("loginStatus");
const QString kKeyLoginIp = QStringLiteral("loginIp");
const QString kKeySearch = QStringLiteral("search");
const QString kKeyHistory = QStringLiteral("history");

// Deletes every top-level entry of `folder` whose name is not in `keep`; errors are ignored.
void removeEntries(const QString &folder, const QStringList &keep)
{
    const QDir dir(folder);
    // Hidden and system entries are asked for explicitly, as QDir leaves them out by default and
    // they would survive the clean-up.
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Compares bare names at the top level only, so keeping a folder keeps everything in it.
        if (!keep.contains(entry.fileName()))
            StorageKit::removeWithPath(entry.absoluteFilePath());
    }
}

} // namespace

SettingData &SettingData::sharedSettingData()
{
    // A function-local static is created once even when first calls race.
    static SettingData instance;
    return instance;
}

SettingData::SettingData()
{
    initWithSettingDataFromFile();
    // The lambda reads the codes afresh at each call. It must not run before this constructor
    // ends, since entering sharedSettingData() again while its static is being built is undefined
    // behaviour.
    CommonKit::setProvinceCodesProvider([] {
        const SettingData &data = SettingData::sharedSettingData();
        return std::make_pair(data.provinceCodeTwo, data.provinceCode);
    });
}

void SettingData::reloadFromFile()
{
    // Has to come first: loading only inserts into the province maps, so entries of the earlier
    // table would otherwise remain.
    resetFields();
    initWithSettingDataFromFile();
}

void SettingData::resetFields()
{
    // Covers the public fields and the saved dictionary, but not m_registerAPNS, so the handler
    // set by the app stays in place across a reload.
    loginDict.clear();
    userType = UserTypeGuest;
    isLogoIn = false;
    loginip.clear();
    currentClassDict.clear();
    maxSelectNumber = selectedRow = childSelectedRow = classSelectedRow = textViewType = 0;
    searchArray.clear();
    historyArray.clear();
    updateMessagetime = 0;
    provinceCode = QString();
    provinceCodeTwo = QString();
    createrId = QString();
    userId = QString();
    orginDevToken.clear();
    unreadDict.clear();
    provinceArray.clear();
    provinceName2Code.clear();
    provinceCode2Name.clear();
    userName = deviceidString = roleId = isTest = avatarUrl = oldType = loginName = QString();
    systemUserRole = 0;
    classesArray.clear();
    activityArray.clear();
    activityDict.clear();
    fistActArray.clear();
    secondActArray.clear();
    isDoubleType = isFromMainBWKVC = false;
    m_dictSettingData.clear();
}

QString SettingData::settingFilePath()
{
    return StorageKit::cachePathWithDirectory(kSettingFolder, kSettingFileName);
}

void SettingData::loadProvinceTable()
{
    QFile file(platform::Bundle::pathForResource(QStringLiteral("province_gps"), QStringLiteral("json")));
    // A missing or malformed table is not an error here: the maps stay empty and the lookups
    // return null texts.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QVariant parsed = QJsonDocument::fromJson(file.readAll()).toVariant();
    if (parsed.typeId() != QMetaType::QVariantList)
        return;
    provinceArray = parsed.toList();
    for (const QVariant &element : std::as_const(provinceArray)) {
        const QVariantMap entry = HXJModel::toDictionaryWithJsonValue(element).value_or(QVariantMap());
        const QString name = HXJModel::toStringWithJsonValue(entry.value(QStringLiteral("provinceName")));
        const QString code = HXJModel::toStringWithJsonValue(entry.value(QStringLiteral("provinceCode")));
        // Keyed by the first two characters, so short and full forms of a name meet: "黑龙江省" is
        // stored under "黑龙". Names sharing those two characters would overwrite one another, the
        // last one winning.
        provinceName2Code.insert(name.left(2), code);
        provinceCode2Name.insert(code, name);
    }
}

void SettingData::initWithSettingDataFromFile()
{
    loadProvinceTable();

    m_pathMainFile = settingFilePath();
    // The bundled file only seeds a first start; an existing settings file is left as it is.
    if (!QFileInfo::exists(m_pathMainFile)) {
        // QFile::copy does not create folders, so the target folder must exist before the copy.
        QDir().mkpath(QFileInfo(m_pathMainFile).absolutePath());
        const QString seed = platform::Bundle::pathForResource(kSettingFileName);
        if (!seed.isEmpty() && QFile::copy(seed, m_pathMainFile))
            QFile::setPermissions(m_pathMainFile, QFile::ReadOwner | QFile::WriteOwner);
    }
    // A result that is not a map becomes an empty one, and the fields below then start from empty
    // values.
    m_dictSettingData = platform::Plist::read(m_pathMainFile).toMap();

    loginDict = m_dictSettingData.value(kKeyLoginDict).toMap();
    // Restores the saved flag only. userId is not in the file, so isLogin() stays false after a
    // start until a login sets it.
    isLogoIn = HXJModel::toBoolWithJsonValue(m_dictSettingData.value(kKeyLoginStatus));
    loginip = m_dictSettingData.value(kKeyLoginIp).toString();
    searchArray = m_dictSettingData.value(kKeySearch).toList();
    historyArray = m_dictSettingData.value(kKeyHistory).toList();
}

bool SettingData::save()
{
    // The folder goes at logout with the other caches; recreating it keeps later saves of
    // the same run from being lost.
    QDir().mkpath(QFileInfo(m_pathMainFile).absolutePath());
    return platform::Plist::write(m_pathMainFile, m_dictSettingData);
}

void SettingData::clearCache()
{
    removeEntries(platform::Sandbox::documents(), {kSettingFileName, QStringLiteral("cfg")});
    // The settings file survives inside its folder; the rest of the folder goes.
    removeEntries(platform::Sandbox::caches() + QLatin1Char('/') + kSettingFolder, {kSettingFileName});
    // The settings folder is kept here because the step above has already emptied it around the
    // settings file; without it in this list the file would go too.
    removeEntries(platform::Sandbox::caches(),
                  {QStringLiteral("Private Documents"), kSettingFileName, QStringLiteral("cfg"), kSettingFolder});
    // An empty keep list: every entry of tmp is removed.
    removeEntries(platform::Sandbox::tmp(), {});
}

QString SettingData::JSONString(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("xmlns"), QStringLiteral("noxml"), Qt::CaseInsensitive);
    // Runs before the entities are decoded. Of those only the two angle brackets are handled, so
    // &amp; stays as it is.
    result = SoapCall::cleanControlCharacters(result);
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    return result;
}

void SettingData::storeValue(const QString &key, const QVariant &value)
{
    // The result of save() is dropped: after a failed write the value stays in the dictionary and
    // goes out with the next save that succeeds.
    m_dictSettingData.insert(key, value);
    save();
}

void SettingData::upDateLoginDict(const QVariantMap &dict)
{
    loginDict = dict;
    storeValue(kKeyLoginDict, dict);
}

void SettingData::upDateLoginStatus(bool loggedIn)
{
    // Logged out: the next person's requests carry nothing of this one's session.
    if (!loggedIn)
        platform::HttpTransfer::clearCookies();
    // Changes the saved flag but not userId, which is what isLogin() tests; a caller ending a
    // session has to deal with both.
    isLogoIn = loggedIn;
    storeValue(kKeyLoginStatus, loggedIn);
}

void SettingData::upDateLoginIp(const QString &ip)
{
    loginip = ip;
    storeValue(kKeyLoginIp, ip.isNull() ? QString(QLatin1String("")) : ip);
}

void SettingData::upDateSearchArray(const QVariantList &array)
{
    searchArray = array;
    storeValue(kKeySearch, array);
}

void SettingData::upDateHistoryArray(const QVariantList &array)
{
    historyArray = array;
    storeValue(kKeyHistory, array);
}

bool SettingData::isLogin() const
{
    return !userId.isEmpty();
}

void SettingData::removeAllClasses()
{
    classesArray.clear();
    // Cleared together with the list, so that no current class remains from a list that is gone.
    currentClassDict.clear();
}

void SettingData::classesArrayAddClassDict(const QVariantMap &classDict)
{
    classesArray.append(classDict);
}

void SettingData::systemUserRoleNetLogin() const
{
    if (systemUserRole != 2)
        return;
    const QString title = QStringLiteral("亲，暂无数据！详情请咨询") + platform::Config::serviceHotline() + QStringLiteral("!");
    auto *alert = new platform::AlertView(title, QString(), nullptr, QStringLiteral("我知道了"));
    alert->show();
}

bool SettingData::isOwnItem(const QString &itemUserId) const
{
    // The last "$" counts here, while serverUserId() cuts at the first. For userId "12$3$4" the
    // author id must be "12$3", whereas serverUserId() gives "12". A position of 0 or -1 means
    // there is no usable id in front.
    const qsizetype dollar = userId.lastIndexOf(QLatin1Char('$'));
    if (dollar <= 0 || itemUserId.isEmpty())
        return false;
    return itemUserId == userId.left(dollar);
}

QString SettingData::serverUserId() const
{
    const qsizetype dollar = userId.indexOf(QLatin1Char('$'));
    return dollar < 0 ? userId : userId.left(dollar);
}

QString SettingData::currentEntryId() const
{
    // Every type but the teacher, guests included, takes the "classRoleId" branch.
    return HXJModel::toStringWithJsonValue(currentClassDict.value(
        userType == UserTypeTeacher ? QStringLiteral("classId") : QStringLiteral("classRoleId")));
}

QString SettingData::provinceCodeWithName(const QString &name) const
{
    // Must match the key made in loadProvinceTable. "黑龙江" is cut to "黑龙" and finds the entry; a
    // name of one or two characters is used whole.
    const QString key = name.size() < 3 ? name : name.left(2);
    const auto found = provinceName2Code.constFind(key);
    return found == provinceName2Code.constEnd() ? QString() : found->toString();
}

QString SettingData::provinceNameWithCode(const QString &code) const
{
    // Unlike the name lookup, this one needs the complete code.
    const auto found = provinceCode2Name.constFind(code);
    return found == provinceCode2Name.constEnd() ? QString() : found->toString();
}

void SettingData::setUnread(qint64 count, qint64 type)
{
    // Replaces the count for that type instead of adding to it. The number becomes text because
    // the map has string keys: type 5 is stored under "5".
    unreadDict.insert(QString::number(type), count);
}

qint64 SettingData::getUnreadWithType(qint64 type) const
{
    // A type without an entry counts as 0.
    return unreadDict.value(QString::number(type), 0).toLongLong();
}

void SettingData::enablePush(bool)
{
    // Push is always wanted; the switch is kept for callers that still offer it.
}

void SettingData::bindToken(const Callback &onError)
{
    auto &push = platform::PushSdk::shared();
    // The account is set before the registration, so that the device is registered under this
    // user.
    push.setAccount(userId);
    push.registerDevice(orginDevToken, [] {}, onError);
}

void SettingData::regDevToken(const QByteArray &token)
{
    // Kept even when nobody is logged in, so that registerToken can bind it after the login.
    orginDevToken = token;
    if (userId.isEmpty() || orginDevToken.isEmpty())
        return;
    // This first attempt plus two retries makes at most three, the same as registerToken allows.
    bindToken([this] { sendDevTokenWithRetry(2); });
}

void SettingData::sendDevTokenWithRetry(qint64 retryCount)
{
    // Checked again before each attempt, so retries end once the user or the token is cleared.
    // Starting with 3, failures lead to calls with 2, 1 and 0, and the last returns without
    // binding.
    if (retryCount <= 0 || userId.isEmpty() || orginDevToken.isEmpty())
        return;
    // The retry starts straight from the error callback, with no delay, and reads userId and the
    // token anew.
    bindToken([this, retryCount] { sendDevTokenWithRetry(retryCount - 1); });
}

void SettingData::registerToken(const QString &, const QString &newUserId)
{
    // Set before the binding, which reads it from the field; from here on a non-empty id also
    // makes isLogin() true. The token argument is ignored in favour of the kept one.
    userId = newUserId;
    if (pushEnable())
        sendDevTokenWithRetry(3);
}

void SettingData::unregisterTokenSucc(Callback success, Callback error)
{
    if (orginDevToken.isEmpty())
        return;
    auto &push = platform::PushSdk::shared();
    auto unregister = [this, success, error] {
        platform::PushSdk::shared().unregisterDevice(
            [this, success] {
                // Comes before the caller's callback in both outcomes, so remote notifications are
                // asked for again even when the unregistration failed.
                if (m_registerAPNS)
                    m_registerAPNS();
                if (success)
                    success();
            },
            [this, error] {
                if (m_registerAPNS)
                    m_registerAPNS();
                if (error)
                    error();
            });
    };
    // Puts "*" in place of the user's account at the push service; the userId field itself is not
    // touched.
    push.setAccount(QStringLiteral("*"));
    // The same closure serves success and failure, so the device is unregistered whether or not
    // the change of account went through.
    push.registerDevice(orginDevToken, unregister, unregister);
}
