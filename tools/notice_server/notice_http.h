// The notice server's answers: "GET /notify/game/<id>.txt" (leading slashes collapsed, as
// the game asks with a double slash) answers the file "<id>.txt" of the notice folder;
// anything else is 404. No I/O besides reading that one file.
#pragma once
#include <string>

// The request's path when `head` holds a complete GET request line; empty otherwise.
std::string NoticeRequestPath(const std::string& head);

// The notice folder's file for a request path, or empty when the path is no notice path
// (only digits may name the game, so no path leaves the folder).
std::string NoticeFileFor(const std::string& folder, const std::string& path);

// The whole HTTP/1.0 response for a request path.
std::string NoticeResponse(const std::string& folder, const std::string& path);
