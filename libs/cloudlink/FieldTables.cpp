#include "libs/cloudlink/FieldTables.h"

#include <cstdint>
#include <cstring>

#include "libs/cloudlink/export/Cloudlink.h"

namespace cloudlink {

namespace {

#define CLOUDLINK_TEXT(Record, member, key, list) \
  FieldSpec { key, offsetof(Record, member), FieldKind::kText, sizeof(Record::member), list }
#define CLOUDLINK_INT(Record, member, key, list) \
  FieldSpec { key, offsetof(Record, member), FieldKind::kInteger, sizeof(std::int32_t), list }
#define CLOUDLINK_FLAG(Record, member, key, list) \
  FieldSpec { key, offsetof(Record, member), FieldKind::kFlag, sizeof(std::int32_t), list }

const FieldSpec kOrganization[] = {
    CLOUDLINK_TEXT(VLT_ORGANIZATION, level, "level", true),
    CLOUDLINK_TEXT(VLT_ORGANIZATION, orgId, "orgId", true),
    CLOUDLINK_TEXT(VLT_ORGANIZATION, orgtype, "orgtype", true),
    CLOUDLINK_TEXT(VLT_ORGANIZATION, shortname, "shortname", true),
    CLOUDLINK_TEXT(VLT_ORGANIZATION, title, "title", true),
    CLOUDLINK_TEXT(VLT_ORGANIZATION, description, "description", false),
    CLOUDLINK_TEXT(VLT_ORGANIZATION, defaulttimezone, "defaulttimezone", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, membercountlimit, "membercountlimit", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, membercount, "membercount", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, guestcountlimit, "guestcountlimit", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, guestcount, "guestcount", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, minimumpasswordlength, "minimumpasswordlength", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, minimumpasswordnumbers, "minimumpasswordnumbers", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, minimumpasswordpunctuation, "minimumpasswordpunctuation", false),
    CLOUDLINK_INT(VLT_ORGANIZATION, DeletedFilesMaximumAge, "DeletedFilesMaximumAge", false),
    CLOUDLINK_FLAG(VLT_ORGANIZATION, GuestRegistrationEnabled, "GuestRegistrationEnabled", false),
    CLOUDLINK_FLAG(VLT_ORGANIZATION, orgadminscanlogin, "orgadminscanlogin", false),
    CLOUDLINK_FLAG(VLT_ORGANIZATION, userscanlogin, "userscanlogin", false),
    CLOUDLINK_FLAG(VLT_ORGANIZATION, guestscanlogin, "guestscanlogin", false),
};

const FieldSpec kFileSpace[] = {
    CLOUDLINK_TEXT(VLT_FILESPACE, description, "description", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, fileSpaceId, "fileSpaceId", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, ftppath, "ftppath", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, orgId, "orgId", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, orgName, "orgName", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, orgShortname, "orgShortname", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, shortname, "shortname", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, title, "title", true),
    CLOUDLINK_TEXT(VLT_FILESPACE, mailarchivefolder, "mailarchivefolder", false),
    CLOUDLINK_TEXT(VLT_FILESPACE, createMember, "createMember", false),
    CLOUDLINK_TEXT(VLT_FILESPACE, createTime, "createTime", false),
    CLOUDLINK_TEXT(VLT_FILESPACE, modifyMember, "modifyMember", false),
    CLOUDLINK_TEXT(VLT_FILESPACE, modifyTime, "modifyTime", false),
    CLOUDLINK_TEXT(VLT_FILESPACE, access, "access", false),
    CLOUDLINK_INT(VLT_FILESPACE, DeletedFilesMaximumAge, "DeletedFilesMaximumAge", false),
    CLOUDLINK_FLAG(VLT_FILESPACE, mailintofolder, "mailintofolder", false),
    CLOUDLINK_FLAG(VLT_FILESPACE, mailarchive, "mailarchive", false),
};

const FieldSpec kMember[] = {
    CLOUDLINK_TEXT(VLT_MEMBER, orgid, "orgid", false),
    CLOUDLINK_TEXT(VLT_MEMBER, orgtitle, "orgtitle", false),
    CLOUDLINK_TEXT(VLT_MEMBER, orgshortname, "orgshortname", false),
    CLOUDLINK_TEXT(VLT_MEMBER, memberid, "memberid", false),
    CLOUDLINK_TEXT(VLT_MEMBER, shortname, "shortname", false),
    CLOUDLINK_TEXT(VLT_MEMBER, type, "type", false),
    CLOUDLINK_TEXT(VLT_MEMBER, homeSite, "homeSite", false),
    CLOUDLINK_TEXT(VLT_MEMBER, division, "division", false),
    CLOUDLINK_TEXT(VLT_MEMBER, firstname, "firstname", false),
    CLOUDLINK_TEXT(VLT_MEMBER, lastname, "lastname", false),
    CLOUDLINK_TEXT(VLT_MEMBER, emailAddress, "emailAddress", false),
    CLOUDLINK_TEXT(VLT_MEMBER, sms, "sms", false),
    CLOUDLINK_TEXT(VLT_MEMBER, address, "address", false),
    CLOUDLINK_TEXT(VLT_MEMBER, phoneNumbers, "phoneNumbers", false),
    CLOUDLINK_TEXT(VLT_MEMBER, country, "country", false),
    CLOUDLINK_TEXT(VLT_MEMBER, timeZone, "timeZone", false),
    CLOUDLINK_INT(VLT_MEMBER, gmtoffset, "gmtoffset", false),
    CLOUDLINK_TEXT(VLT_MEMBER, comments, "comments", false),
    CLOUDLINK_TEXT(VLT_MEMBER, bbpin, "bbpin", false),
    CLOUDLINK_TEXT(VLT_MEMBER, expirationtime, "expirationtime", false),
    CLOUDLINK_FLAG(VLT_MEMBER, loginEnabled, "loginEnabled", false),
    CLOUDLINK_FLAG(VLT_MEMBER, authorizeAnonymousAccess, "authorizeAnonymousAccess", false),
    CLOUDLINK_FLAG(VLT_MEMBER, siteCreator, "siteCreator", false),
    CLOUDLINK_FLAG(VLT_MEMBER, fileSpaceCreator, "fileSpaceCreator", false),
    CLOUDLINK_FLAG(VLT_MEMBER, forumCreator, "forumCreator", false),
    CLOUDLINK_FLAG(VLT_MEMBER, calendarCreator, "calendarCreator", false),
    CLOUDLINK_FLAG(VLT_MEMBER, eListCreator, "eListCreator", false),
    CLOUDLINK_FLAG(VLT_MEMBER, manageGroups, "manageGroups", false),
    CLOUDLINK_FLAG(VLT_MEMBER, addmembers, "addmembers", false),
    CLOUDLINK_FLAG(VLT_MEMBER, editmembers, "editmembers", false),
    CLOUDLINK_FLAG(VLT_MEMBER, removemembers, "removemembers", false),
    CLOUDLINK_FLAG(VLT_MEMBER, spacemanagement, "spacemanagement", false),
    CLOUDLINK_FLAG(VLT_MEMBER, themecreator, "themecreator", false),
    CLOUDLINK_FLAG(VLT_MEMBER, quickshare, "quickshare", false),
    CLOUDLINK_TEXT(VLT_MEMBER, createMember, "createMember", false),
    CLOUDLINK_TEXT(VLT_MEMBER, modifyTime, "modifyTime", false),
    CLOUDLINK_TEXT(VLT_MEMBER, modifyMember, "modifyMember", false),
    CLOUDLINK_TEXT(VLT_MEMBER, DisableTime, "DisableTime", false),
    CLOUDLINK_TEXT(VLT_MEMBER, DeleteTime, "DeleteTime", false),
};

// A listing fills every field of its entries.
const FieldSpec kDirEntry[] = {
    CLOUDLINK_INT(VLT_DIRENTRY, fileSize, "size", true),
    CLOUDLINK_FLAG(VLT_DIRENTRY, acl, "acl", true),
    CLOUDLINK_FLAG(VLT_DIRENTRY, isFolder, "isFolder", true),
    CLOUDLINK_FLAG(VLT_DIRENTRY, leaf, "leaf", true),
    CLOUDLINK_FLAG(VLT_DIRENTRY, notifications, "notifications", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, createMember, "createMember", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, createMemberDisplayName, "createMemberDisplayName", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, createTime, "createTime", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, entryName, "entryName", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, iconCls, "iconCls", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, modifyMemberdisplayname, "modifyMemberdisplayname", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, modifyMember, "modifyMember", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, modifyTime, "modifyTime", true),
    CLOUDLINK_TEXT(VLT_DIRENTRY, type, "type", true),
};

#undef CLOUDLINK_TEXT
#undef CLOUDLINK_INT
#undef CLOUDLINK_FLAG

}  // namespace

std::span<const FieldSpec> OrganizationFields() { return kOrganization; }
std::span<const FieldSpec> FileSpaceFields() { return kFileSpace; }
std::span<const FieldSpec> MemberFields() { return kMember; }
std::span<const FieldSpec> DirEntryFields() { return kDirEntry; }

void FillFields(void* record, std::span<const FieldSpec> fields, bool listOnly, const char* reply,
                const PairTable& table, int count) {
  auto* bytes = static_cast<unsigned char*>(record);
  for (const FieldSpec& field : fields) {
    if (listOnly && !field.filledByList) continue;
    void* place = bytes + field.offset;
    switch (field.kind) {
      case FieldKind::kText:
        reply_get_text(static_cast<char16_t*>(place), reply, table, count, field.key, field.bytes);
        break;
      case FieldKind::kInteger:
        reply_get_int(static_cast<std::int32_t*>(place), reply, table, count, field.key);
        break;
      case FieldKind::kFlag:
        reply_get_bool(static_cast<std::int32_t*>(place), reply, table, count, field.key);
        break;
    }
  }
}

void FillListElements(std::string& reply, int found, void* array, std::size_t recordBytes,
                      std::span<const FieldSpec> fields) {
  const int length = static_cast<int>(reply.size());
  const ReplyIndex index(reply.data(), length);
  auto* elements = static_cast<unsigned char*>(array);
  PairTable table;
  for (int i = 0; i < found; ++i) {
    const int pairs = index.Scan(reply.data(), table, i);
    if (pairs == 0) continue;
    unsigned char* element = elements + static_cast<std::size_t>(i) * recordBytes;
    std::memset(element, 0, recordBytes);
    FillFields(element, fields, true, reply.data(), table, pairs);
  }
}

}  // namespace cloudlink
