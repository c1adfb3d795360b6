/*
 * Finds Bluetooth devices, checks their pairing and opens RFCOMM sockets to them through BlueZ and
 * D-Bus, behind a replaceable IBluetoothSystem. A device search runs the whole inquiry in
 * BeginDeviceSearch, then NextDevice hands out the stored results one by one, asking each device
 * for its name, until EndDeviceSearch drops them. Connecting by address alone first looks up the
 * service records for a channel and then opens the socket on it. The current system is a global
 * shared pointer guarded by a mutex, which covers the pointer but not calls made on the object.
 */
#include "libs/bluetooth/BluetoothSystem.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <dbus/dbus.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {

// bdaddr_t stores the least significant byte first: 0x001122334455 gives b[0] = 0x55 and b[5] =
// 0x00. FromBdaddr is the exact inverse; the top 16 bits of the address are ignored.
bdaddr_t ToBdaddr(uint64_t address) {
  bdaddr_t b{};
  for (int i = 0; i < 6; ++i) b.b[i] = static_cast<uint8_t>(address >> (8 * i));
  return b;
}

uint64_t FromBdaddr(const bdaddr_t& b) {
  uint64_t address = 0;
  for (int i = 0; i < 6; ++i) address |= static_cast<uint64_t>(b.b[i]) << (8 * i);
  return address;
}

class BlueZSystem : public IBluetoothSystem {
 public:
  ~BlueZSystem() override { EndDeviceSearch(); }

  bool HasRadio() override { return hci_get_route(nullptr) >= 0; }

  bool HasAdapter() override {
    const int s = ::socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_HCI);
    if (s < 0) return false;
    // The request is a header followed by room for HCI_MAX_DEV entries. dev_num tells the kernel
    // the capacity on entry and holds the number of adapters found on return.
    std::vector<char> buffer(sizeof(hci_dev_list_req) + HCI_MAX_DEV * sizeof(hci_dev_req));
    auto* list = reinterpret_cast<hci_dev_list_req*>(buffer.data());
    list->dev_num = HCI_MAX_DEV;
    const bool any = ::ioctl(s, HCIGETDEVLIST, list) == 0 && list->dev_num > 0;
    ::close(s);
    return any;
  }

  // Asks the Bluetooth service on the system bus for the device object's "Paired" property.
  bool IsPaired(uint64_t address) override {
    const int adapter = hci_get_route(nullptr);
    if (adapter < 0) return false;
    char path[64];
    // BlueZ names the object with the most significant byte first, so 0x001122334455 on adapter 0
    // becomes /org/bluez/hci0/dev_00_11_22_33_44_55.
    std::snprintf(path, sizeof path, "/org/bluez/hci%d/dev_%02X_%02X_%02X_%02X_%02X_%02X", adapter,
                  static_cast<unsigned>(address >> 40 & 0xFF), static_cast<unsigned>(address >> 32 & 0xFF),
                  static_cast<unsigned>(address >> 24 & 0xFF), static_cast<unsigned>(address >> 16 & 0xFF),
                  static_cast<unsigned>(address >> 8 & 0xFF), static_cast<unsigned>(address & 0xFF));
    DBusError error;
    dbus_error_init(&error);
    // A private connection belongs to this call alone, so it can be closed below without
    // disturbing other D-Bus users in the process; libdbus requires that close before the last
    // unref.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
    if (bus == nullptr) {
      dbus_error_free(&error);
      return false;
    }
    // Bus connections by default end the process when the bus disconnects; this turns that off.
    dbus_connection_set_exit_on_disconnect(bus, false);
    bool paired = false;
    DBusMessage* call = dbus_message_new_method_call("org.bluez", path, "org.freedesktop.DBus.Properties", "Get");
    const char* interface = "org.bluez.Device1";
    const char* property = "Paired";
    if (call != nullptr && dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                                    DBUS_TYPE_INVALID)) {
      constexpr int kReplyWaitMs = 5000;
      DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kReplyWaitMs, &error);
      DBusMessageIter iter, variant;
      // Properties.Get wraps its result in a variant, so the boolean is one level down. An error,
      // a timeout or another type leaves paired false.
      if (reply != nullptr && dbus_message_iter_init(reply, &iter) &&
          dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&iter, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
          dbus_bool_t value = FALSE;
          dbus_message_iter_get_basic(&variant, &value);
          paired = value != FALSE;
        }
      }
      if (reply != nullptr) dbus_message_unref(reply);
    }
    if (call != nullptr) dbus_message_unref(call);
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return paired;
  }

  // Blocks until the inquiry ends. inquiryUnits counts steps of 1.28 s, so 8 means about 10 s. Any
  // earlier search is ended first, which also closes its socket.
  bool BeginDeviceSearch(int inquiryUnits) override {
    EndDeviceSearch();
    const int device = hci_get_route(nullptr);
    if (device < 0) return false;
    socket_ = hci_open_dev(device);
    if (socket_ < 0) return false;
    inquiry_info* found = nullptr;
    // With found null the library allocates the result array, so it is copied and released with
    // bt_free. The flush flag keeps devices cached by earlier inquiries out of the results.
    const int count = hci_inquiry(device, inquiryUnits, 255, nullptr, &found, IREQ_CACHE_FLUSH);
    if (count < 0) {
      EndDeviceSearch();
      return false;
    }
    results_.assign(found, found + count);
    bt_free(found);
    next_ = 0;
    return true;
  }

  Next NextDevice(Device* device) override {
    // An open socket marks a running search, so calling this before BeginDeviceSearch or after
    // EndDeviceSearch gives kError, not kNoMore.
    if (socket_ < 0) return Next::kError;
    if (next_ >= results_.size()) return Next::kNoMore;
    const inquiry_info& info = results_[next_++];
    device->address = FromBdaddr(info.bdaddr);
    char name[249] = {};
    // May wait up to 25 s for one device. If the name can't be read, the device is still returned,
    // with an empty name.
    if (hci_read_remote_name(socket_, &info.bdaddr, sizeof name - 1, name, 25000) < 0) name[0] = 0;
    device->name = name;
    return Next::kDevice;
  }

  void EndDeviceSearch() override {
    if (socket_ >= 0) hci_close_dev(socket_);
    socket_ = -1;
    results_.clear();
    next_ = 0;
  }

  bool SearchServiceRecords(uint64_t address, uint16_t uuid16, std::vector<int>* rfcommChannels) override {
    bdaddr_t any{};
    const bdaddr_t target = ToBdaddr(address);
    sdp_session_t* session = sdp_connect(&any, &target, SDP_RETRY_IF_BUSY);
    if (session == nullptr) return false;
    uuid_t uuid;
    sdp_uuid16_create(&uuid, uuid16);
    sdp_list_t* search = sdp_list_append(nullptr, &uuid);
    // An attribute range packs the first id in the high 16 bits and the last in the low 16, so
    // this asks for attributes 0 to 0xFFFF.
    uint32_t range = 0x0000FFFF;
    sdp_list_t* attributes = sdp_list_append(nullptr, &range);
    sdp_list_t* records = nullptr;
    const bool ok = sdp_service_search_attr_req(session, search, SDP_ATTR_REQ_RANGE, attributes, &records) == 0;
    for (sdp_list_t* r = ok ? records : nullptr; r != nullptr; r = r->next) {
      auto* record = static_cast<sdp_record_t*>(r->data);
      sdp_list_t* protocols = nullptr;
      int channel = 0;
      if (sdp_get_access_protos(record, &protocols) == 0) {
        channel = sdp_get_proto_port(protocols, RFCOMM_UUID);
        // The result is a list of lists: the inner lists are freed first, then the outer one.
        for (sdp_list_t* p = protocols; p != nullptr; p = p->next) sdp_list_free(static_cast<sdp_list_t*>(p->data), nullptr);
        sdp_list_free(protocols, nullptr);
      }
      // Adds one entry per record, with 0 for a record without an RFCOMM channel. Entries are
      // appended; the vector is not cleared.
      rfcommChannels->push_back(channel > 0 ? channel : 0);
    }
    sdp_list_free(records, reinterpret_cast<sdp_free_func_t>(sdp_record_free));
    sdp_list_free(search, nullptr);
    sdp_list_free(attributes, nullptr);
    sdp_close(session);
    return ok;
  }

  int ConnectRfcomm(uint64_t address, int channel) override {
    const int s = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (s < 0) return -1;
    sockaddr_rc peer{};
    peer.rc_family = AF_BLUETOOTH;
    peer.rc_bdaddr = ToBdaddr(address);
    peer.rc_channel = static_cast<uint8_t>(channel);
    if (::connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) < 0) {
      // close may overwrite errno, so the connect error is saved for the caller. On success the
      // caller owns the returned socket.
      const int error = errno;
      ::close(s);
      errno = error;
      return -1;
    }
    return s;
  }

 private:
  int socket_ = -1;
  std::vector<inquiry_info> results_;
  size_t next_ = 0;
};

std::mutex g_systemLock;
std::shared_ptr<IBluetoothSystem> g_system;

}  // namespace

std::shared_ptr<IBluetoothSystem> NewBlueZSystem() { return std::make_shared<BlueZSystem>(); }

std::shared_ptr<IBluetoothSystem> CurrentBluetoothSystem() {
  std::lock_guard<std::mutex> guard(g_systemLock);
  if (!g_system) g_system = NewBlueZSystem();
  return g_system;
}

// Passing null makes the next CurrentBluetoothSystem call create a BlueZ system again. Callers
// still holding the earlier pointer keep that object alive.
void SetBluetoothSystem(std::shared_ptr<IBluetoothSystem> system) {
  std::lock_guard<std::mutex> guard(g_systemLock);
  g_system = std::move(system);
}

int ConnectRfcommToDevice(uint64_t address) {
  const std::shared_ptr<IBluetoothSystem> system = CurrentBluetoothSystem();
  std::vector<int> channels;
  if (!system->SearchServiceRecords(address, kRfcommProtocolUuid, &channels)) {
    errno = EHOSTUNREACH;
    return -1;
  }
  // Takes the first usable channel, so {0, 3, 5} connects to 3. If that connection fails, its
  // error is returned and 5 is not tried.
  for (int channel : channels)
    if (channel > 0) return system->ConnectRfcomm(address, channel);
  errno = ENOENT;  // the device offers no RFCOMM service
  return -1;
}
