# Build-time configuration: server defaults, SDK keys and gateway credentials.
# Every server can be replaced at run time by BRIGHTWICK_URL_<NAME>.
set(BW_URL_JSON       "http://api.brightwick.example:8080" CACHE STRING "JSON API host, first pair")
set(BW_URL_JSON2      "http://api-gs.brightwick.example:8080" CACHE STRING "JSON API host, second pair")
set(BW_URL_JSON_PLAIN "http://api.brightwick.example" CACHE STRING "JSON host on port 80 (password check)")
set(BW_URL_SOAP       "http://ws.brightwick.example" CACHE STRING "SOAP host, first pair")
set(BW_URL_SOAP2      "http://ws-gs.brightwick.example" CACHE STRING "SOAP host, second pair")
set(BW_URL_RESOURCE   "http://res.brightwick.example:8081" CACHE STRING "resource service")
set(BW_URL_SMS        "http://res.brightwick.example:8081" CACHE STRING "SMS verification-code gateway")
set(BW_URL_APPSTORE   "https://store.brightwick.example" CACHE STRING "app-store lookup")
set(BW_URL_SHARE      "http://share.brightwick.example:8600" CACHE STRING "share host")
set(BW_URL_DOWNLOAD   "http://www.brightwick.example" CACHE STRING "download and help site")
set(BW_FILE_SERVER_PORT 12345 CACHE STRING "embedded file server port")

set(BW_APP_DISPLAY_NAME "Brightwick" CACHE STRING "display name")
set(BW_BUNDLE_ID "com.brightwick.app" CACHE STRING "bundle identifier")
set(BW_APP_STORE_ID "948375216" CACHE STRING "app-store id of the app")
set(BW_BUILD_NUMBER "27" CACHE STRING "build number")

set(BW_KEY_ANALYTICS "e8a04c71b3f9d62e05c8a19f" CACHE STRING "analytics app key")
set(BW_KEY_SHARE "kbre4736" CACHE STRING "sharing SDK key")
set(BW_KEY_SINA "5318406479" CACHE STRING "")
set(BW_SECRET_SINA "3f0e9a41d2b85c7e06a94f1b3d8e2c57" CACHE STRING "")
set(BW_KEY_TENCENT "635219847" CACHE STRING "")
set(BW_SECRET_TENCENT "9e2d07b1c85a3f64e1c7b3a72c5f8e13" CACHE STRING "")
set(BW_KEY_QQ "572940613" CACHE STRING "")
set(BW_SECRET_QQ "c4f18e6a20d95b73f0a2c8e41b69d507" CACHE STRING "")
set(BW_KEY_WECHAT "wxd20b9c84a1e65f3b" CACHE STRING "")
set(BW_KEY_YIXIN "yxf1c07a3e58b2d94c6e0a17f3b294e9c6" CACHE STRING "")
set(BW_KEY_PUSH_ACCESS_ID "2200000000" CACHE STRING "push SDK access id (placeholder)")
set(BW_KEY_PUSH_ACCESS_KEY "W3QK7PX9RB2M" CACHE STRING "push SDK access key")
set(BW_SMS_APP_ID "bwk-sms-app" CACHE STRING "SMS gateway app id (placeholder)")
set(BW_SMS_APP_PWD "00000000000000000000000000000000000000000000000000000000000000000000000000000000" CACHE STRING "SMS gateway password (placeholder, 80 hex digits)")

# What the app's promotion text gives friends: the product site and a demo account to try.
set(BW_PRODUCT_SITE_LINK "http://www.brightwick.example" CACHE STRING "product site link")
set(BW_DEMO_ACCOUNT "94158" CACHE STRING "demo account shown in the promotion text")
set(BW_DEMO_PASSWORD "531642" CACHE STRING "demo account password shown in the promotion text")
# The customer-service line (settings centre, self-registered users) and the edition:
# 9002001 operator edition, any other value the store edition.
set(BW_SERVICE_HOTLINE "400-600-5161" CACHE STRING "customer-service hotline")
set(BW_APP_TARGET_CODE "9002002" CACHE STRING "edition target code")
