#pragma once
// The exported interface of the web file-service client library (libcloudlink.so): the records
// the caller owns and the seventeen vlt_ functions the field program binds by name.
//
// Every function takes the session record first and the result record second and checks their
// size fields (and that of the caller's record where one is passed); a wrong size returns -3
// and touches nothing. Returns: 0 done, -1 failed (no answer, a refusal, or an answer without the
// expected content), -2 the caller's array is too small (the count tells the size needed), -3 a
// record's size field is wrong, -4 a local file could not be created or opened.
//
// Texts are zero-terminated UTF-16. Text arguments are plain text: the library encodes them for
// the request. Values copied out of a reply are widened byte for byte (no UTF-8 decoding) and a
// value longer than its field keeps the field's capacity - 1 units. The session's server is a host
// name, optionally "host:port" (port 443 otherwise); the service's certificate chain and host name
// are always verified against the system's store, or the file SSL_CERT_FILE names.

#include <cstddef>
#include <cstdint>

#define VLT_API extern "C" __attribute__((visibility("default")))

struct VLT_SESSION {
  std::int32_t size;       // 264
  std::int32_t timeout;    // receive time-out (ms) of every request whose reply is read into memory
  char16_t ticket[64];     // written by vlt_login
  char16_t server[64];     // the service's host, set by the caller
};

struct VLT_RESULT {
  std::int32_t size;       // 596
  char16_t errorId[38];    // the service's "errorid" of a refused request
  char16_t message[256];   // the service's "message" (or "reason"), or "Error %d" (libcurl's code)
  std::int32_t success;    // 1 when the service answered with a status from 200 to 299
};

struct VLT_ORGANIZATION {
  std::int32_t size;  // 1120
  char16_t level[64];
  char16_t orgId[38];
  char16_t orgtype[16];
  char16_t shortname[64];
  char16_t title[64];
  char16_t description[256];
  char16_t defaulttimezone[32];
  std::int32_t membercountlimit;
  std::int32_t membercount;
  std::int32_t guestcountlimit;
  std::int32_t guestcount;
  std::int32_t minimumpasswordlength;
  std::int32_t minimumpasswordnumbers;
  std::int32_t minimumpasswordpunctuation;
  std::int32_t DeletedFilesMaximumAge;
  std::int32_t GuestRegistrationEnabled;
  std::int32_t orgadminscanlogin;
  std::int32_t userscanlogin;
  std::int32_t guestscanlogin;
};

struct VLT_FILESPACE {
  std::int32_t size;  // 2600
  char16_t description[128];
  char16_t fileSpaceId[38];
  char16_t ftppath[128];
  char16_t orgId[38];
  char16_t orgName[128];
  char16_t orgShortname[128];
  char16_t shortname[128];
  char16_t title[128];
  char16_t mailarchivefolder[128];
  char16_t createMember[128];
  char16_t createTime[24];
  char16_t modifyMember[128];
  char16_t modifyTime[24];
  char16_t access[16];
  std::int32_t DeletedFilesMaximumAge;
  std::int32_t mailintofolder;
  std::int32_t mailarchive;
};

struct VLT_MEMBER {
  std::int32_t size;  // 3928
  char16_t orgid[38];
  char16_t orgtitle[128];
  char16_t orgshortname[32];
  char16_t memberid[38];
  char16_t shortname[32];
  char16_t type[32];
  char16_t homeSite[128];
  char16_t division[128];
  char16_t firstname[64];
  char16_t lastname[64];
  char16_t emailAddress[128];
  char16_t sms[32];
  char16_t address[256];
  char16_t phoneNumbers[128];
  char16_t country[32];
  char16_t timeZone[32];
  std::int32_t gmtoffset;
  char16_t comments[256];
  char16_t bbpin[32];
  char16_t expirationtime[24];
  std::int32_t loginEnabled;
  std::int32_t authorizeAnonymousAccess;
  std::int32_t siteCreator;
  std::int32_t fileSpaceCreator;
  std::int32_t forumCreator;
  std::int32_t calendarCreator;
  std::int32_t eListCreator;
  std::int32_t manageGroups;
  std::int32_t addmembers;
  std::int32_t editmembers;
  std::int32_t removemembers;
  std::int32_t spacemanagement;
  std::int32_t themecreator;
  std::int32_t quickshare;
  char16_t createMember[128];
  char16_t modifyTime[24];
  char16_t modifyMember[128];
  char16_t DisableTime[24];
  char16_t DeleteTime[24];
};

// One entry of a folder listing; its first field is not checked by the listing.
struct VLT_DIRENTRY {
  std::int32_t size;
  std::int32_t fileSize;  // reply key "size"
  std::int32_t acl;
  std::int32_t isFolder;
  std::int32_t leaf;
  std::int32_t notifications;
  char16_t createMember[128];
  char16_t createMemberDisplayName[128];
  char16_t createTime[24];
  char16_t entryName[512];
  char16_t iconCls[64];
  char16_t modifyMemberdisplayname[128];
  char16_t modifyMember[128];
  char16_t modifyTime[24];
  char16_t type[32];
};

static_assert(sizeof(VLT_SESSION) == 264 && offsetof(VLT_SESSION, timeout) == 4 &&
              offsetof(VLT_SESSION, ticket) == 8 && offsetof(VLT_SESSION, server) == 136);
static_assert(sizeof(VLT_RESULT) == 596 && offsetof(VLT_RESULT, errorId) == 4 &&
              offsetof(VLT_RESULT, message) == 80 && offsetof(VLT_RESULT, success) == 592);
static_assert(sizeof(VLT_ORGANIZATION) == 1120 && offsetof(VLT_ORGANIZATION, orgId) == 132 &&
              offsetof(VLT_ORGANIZATION, orgtype) == 208 && offsetof(VLT_ORGANIZATION, shortname) == 240 &&
              offsetof(VLT_ORGANIZATION, title) == 368 && offsetof(VLT_ORGANIZATION, description) == 496 &&
              offsetof(VLT_ORGANIZATION, defaulttimezone) == 1008 &&
              offsetof(VLT_ORGANIZATION, membercountlimit) == 1072 &&
              offsetof(VLT_ORGANIZATION, DeletedFilesMaximumAge) == 1100 &&
              offsetof(VLT_ORGANIZATION, GuestRegistrationEnabled) == 1104 &&
              offsetof(VLT_ORGANIZATION, guestscanlogin) == 1116);
static_assert(sizeof(VLT_FILESPACE) == 2600 && offsetof(VLT_FILESPACE, fileSpaceId) == 260 &&
              offsetof(VLT_FILESPACE, ftppath) == 336 && offsetof(VLT_FILESPACE, orgId) == 592 &&
              offsetof(VLT_FILESPACE, orgName) == 668 && offsetof(VLT_FILESPACE, orgShortname) == 924 &&
              offsetof(VLT_FILESPACE, shortname) == 1180 && offsetof(VLT_FILESPACE, title) == 1436 &&
              offsetof(VLT_FILESPACE, mailarchivefolder) == 1692 && offsetof(VLT_FILESPACE, createMember) == 1948 &&
              offsetof(VLT_FILESPACE, createTime) == 2204 && offsetof(VLT_FILESPACE, modifyMember) == 2252 &&
              offsetof(VLT_FILESPACE, modifyTime) == 2508 && offsetof(VLT_FILESPACE, access) == 2556 &&
              offsetof(VLT_FILESPACE, DeletedFilesMaximumAge) == 2588 &&
              offsetof(VLT_FILESPACE, mailarchive) == 2596);
static_assert(sizeof(VLT_MEMBER) == 3928 && offsetof(VLT_MEMBER, orgtitle) == 80 &&
              offsetof(VLT_MEMBER, memberid) == 400 && offsetof(VLT_MEMBER, homeSite) == 604 &&
              offsetof(VLT_MEMBER, firstname) == 1116 && offsetof(VLT_MEMBER, emailAddress) == 1372 &&
              offsetof(VLT_MEMBER, address) == 1692 && offsetof(VLT_MEMBER, country) == 2460 &&
              offsetof(VLT_MEMBER, gmtoffset) == 2588 && offsetof(VLT_MEMBER, comments) == 2592 &&
              offsetof(VLT_MEMBER, expirationtime) == 3168 && offsetof(VLT_MEMBER, loginEnabled) == 3216 &&
              offsetof(VLT_MEMBER, quickshare) == 3268 && offsetof(VLT_MEMBER, createMember) == 3272 &&
              offsetof(VLT_MEMBER, modifyTime) == 3528 && offsetof(VLT_MEMBER, modifyMember) == 3576 &&
              offsetof(VLT_MEMBER, DisableTime) == 3832 && offsetof(VLT_MEMBER, DeleteTime) == 3880);
static_assert(sizeof(VLT_DIRENTRY) == 2360 && offsetof(VLT_DIRENTRY, fileSize) == 4 &&
              offsetof(VLT_DIRENTRY, notifications) == 20 && offsetof(VLT_DIRENTRY, createMember) == 24 &&
              offsetof(VLT_DIRENTRY, createMemberDisplayName) == 280 && offsetof(VLT_DIRENTRY, createTime) == 536 &&
              offsetof(VLT_DIRENTRY, entryName) == 584 && offsetof(VLT_DIRENTRY, iconCls) == 1608 &&
              offsetof(VLT_DIRENTRY, modifyMemberdisplayname) == 1736 &&
              offsetof(VLT_DIRENTRY, modifyMember) == 1992 && offsetof(VLT_DIRENTRY, modifyTime) == 2248 &&
              offsetof(VLT_DIRENTRY, type) == 2296);

// Session and file operations. Optional texts may be null (their query key is then left out);
// flags are 0 or 1 and go as "false" or "true". Time values pass through as the service's text.
VLT_API int vlt_login(VLT_SESSION* session, VLT_RESULT* result, const char16_t* user, const char16_t* organisation,
                      const char16_t* password);
VLT_API int vlt_logoff(VLT_SESSION* session, VLT_RESULT* result);
VLT_API int vlt_noop(VLT_SESSION* session, VLT_RESULT* result);
VLT_API int vlt_del(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path);
VLT_API int vlt_mkdir(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                      int force);
VLT_API int vlt_ren(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                    const char16_t* newFileSpaceId, const char16_t* newPath, int replace, int merge);
VLT_API int vlt_copy(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                     const char16_t* newFileSpaceId, const char16_t* newPath, int replace, int merge);
VLT_API int vlt_updatedatetime(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId,
                               const char16_t* path, const char16_t* createTime, const char16_t* modifyTime);
// The body is written to the local file whatever the answer's status; the result record is not
// written. A transfer that does not complete keeps the old file and returns -1.
VLT_API int vlt_getfile(VLT_SESSION* session, VLT_RESULT* result, const char16_t* localFile,
                        const char16_t* fileSpaceId, const char16_t* path);
VLT_API int vlt_putfile(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                        const char16_t* localFile, int replace, const char16_t* createTime,
                        const char16_t* modifyTime);

// Listings. A list called with a null array stores the number found in the count and returns 0;
// with a count (capacity) below it, stores the number and returns -2, filling nothing.
VLT_API int vlt_getorganizations(VLT_SESSION* session, VLT_RESULT* result, VLT_ORGANIZATION* organisations,
                                 int* count);
VLT_API int vlt_getorganization(VLT_SESSION* session, VLT_RESULT* result, VLT_ORGANIZATION* organisation,
                                const char16_t* orgId);
VLT_API int vlt_getmember(VLT_SESSION* session, VLT_RESULT* result, VLT_MEMBER* member, const char16_t* memberId);
VLT_API int vlt_getfilespaces(VLT_SESSION* session, VLT_RESULT* result, VLT_FILESPACE* fileSpaces, int* count);
VLT_API int vlt_getfilespace(VLT_SESSION* session, VLT_RESULT* result, VLT_FILESPACE* fileSpace,
                             const char16_t* fileSpaceId);
VLT_API int vlt_getfilespace2(VLT_SESSION* session, VLT_RESULT* result, VLT_FILESPACE* fileSpace,
                              const char16_t* orgShortname, const char16_t* fileSpaceShortname);
VLT_API int vlt_dir(VLT_SESSION* session, VLT_RESULT* result, VLT_DIRENTRY* entries, int* count,
                    const char16_t* fileSpaceId, const char16_t* path, int recursive, const char16_t* fileMasks);
