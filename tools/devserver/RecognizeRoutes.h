#pragma once

namespace devserver {

class DevServer;

// The persons allowed to pick a child up and the child's face photo, on the JSON API
// hosts: "babySafely/addBabyIdentification", "babySafely/delBabyIdentification",
// "personcenter/getStudentHeader" and "personcenter/updateStudentHeader".
class RecognizeRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
