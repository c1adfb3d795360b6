// Exports over receivers. The receiver classes are reached through their own types: each export
// names the operation, and a receiver class without that operation answers 0 (or false).

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneInternet.h"
#include "libs/roverlink/CorvanePorts.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/NmeaReceiver.h"
#include "libs/roverlink/RoverlinkApp.h"
#include "libs/roverlink/RtkBaseRecords.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/export/StreamWatch.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

using namespace roverlink;

namespace {

// Calls `op` with the receiver as its own class; 0 for null or an object that is no receiver.
template <class Op>
int OnReceiver(void* handle, Op op) {
  // The two classes are tried in turn and the first match ends the search, so `op` runs at most
  // once. `op` is compiled for both classes whichever one the handle holds, so its body must be
  // valid for both or test for the method with `requires`, as the macros below do.
  if (auto* corvane = FromHandle<CCorvane>(handle)) return op(*corvane);
  if (auto* nmea = FromHandle<CNmeaReceiver>(handle)) return op(*nmea);
  return 0;
}

// As OnReceiver, but the library lock is taken before the handle is looked at and held until `op`
// has returned. Pointers that `op` writes through are therefore filled under the lock, while
// whatever an export does with the result afterwards runs outside it.
template <class Op>
int OnReceiverLocked(void* handle, Op op) {
  LibraryGuard guard(LibraryLock());
  return OnReceiver(handle, op);
}

// Turns the receiver's own engine record into the plain one callers see. Its bool fields become 1
// or 0 and the numbered fields go over unchanged, so a field added to one record must be added to
// the other and copied here.
RTK_ARVELOENGINE PublicRecord(const CorvaneArveloEngine& e) {
  // The empty braces zero the record first, so a public field that is not assigned below goes out
  // as 0 and not as stack content.
  RTK_ARVELOENGINE r{};
  r.engineRunning = e.running ? 1 : 0;
  r.value2 = e.b2;
  r.value3 = e.w3;
  r.value5 = e.b5;
  r.value6 = e.b6;
  r.value7 = e.w7;
  r.value9 = e.b9;
  r.value10 = e.b10;
  r.value11 = e.b11;
  r.single12 = e.f12;
  r.single16 = e.f16;
  r.value20 = e.b20;
  r.value21 = e.b21;
  r.flag22 = e.flag22 ? 1 : 0;
  r.flag23 = e.flag23 ? 1 : 0;
  r.value24 = e.b24;
  r.valid = e.valid ? 1 : 0;
  return r;
}

// The same conversion for the position record, chosen by argument type. The six numbers are copied
// as they are, without scaling or rounding; only `valid` changes form, from bool to 1 or 0.
RTK_ARVELOPOSITION PublicRecord(const CorvaneArveloPosition& p) {
  RTK_ARVELOPOSITION r{};
  r.x = p.x;
  r.y = p.y;
  r.z = p.z;
  r.u = p.u;
  r.v = p.v;
  r.w = p.w;
  r.valid = p.valid ? 1 : 0;
  return r;
}

}  // namespace

// The operation `call` on `r`, as 1 or 0; 0 for a receiver class that lacks it.
#define RTK_BOOL_OP(call)                                        \
  [&](auto& r) -> int {                                          \
    if constexpr (requires { r.call; }) return Bool(r.call);     \
    else return 0;                                               \
  }
// Like RTK_BOOL_OP, but the number comes back as the receiver gave it. A 0 can thus be a real
// answer, a class without the operation, or a handle that is no receiver. In both macros a
// misspelt method or a wrong argument type still compiles and simply answers 0, so check the
// spelling against the receiver class whenever a call is added or renamed.
#define RTK_INT_OP(call)                                         \
  [&](auto& r) -> int {                                          \
    if constexpr (requires { r.call; }) return r.call;           \
    else return 0;                                               \
  }

// Builds the receiver object for `type`, gives it the connection and opens it. Type 0 makes a
// CCorvane, 2, 3 and 4 make a CCorvaneNMEAReceiver that is told its type, and anything else, 1
// included, gives null, as does a brand other than 0. On success the caller owns the reference
// taken here and gives it back with rtkUnUseObject.
RTK_API RTK_HRECEIVER rtkConnectToReceiver(int brand, int type, void* connection, void* cancel) {
  CRtkConnection* c = FromHandle<CRtkConnection>(connection);
  if (c == nullptr) return nullptr;
  // A cancel event that is already set stops the call before anything is built. Later cancelling
  // is left to Open, which gets the same event.
  if ((cancel != nullptr && marvek::IsSignaled(cancel)) || brand != 0) return nullptr;
  CRtkReceiver* receiver = nullptr;
  bool opened = false;
  if (type == 0) {
    auto* corvane = new CCorvane();
    // The reference is taken before the connection is set and opened, so the object is already
    // held by this function while Open runs. The same reference is either handed to the caller or
    // released at the end.
    corvane->AddRef();
    corvane->SetConnection(c);
    opened = corvane->Open(cancel);
    receiver = corvane;
  } else if (type >= 2 && type <= 4) {
    auto* nmea = new CCorvaneNMEAReceiver(type);
    nmea->AddRef();
    nmea->SetConnection(c);
    opened = nmea->Open(cancel);
    receiver = nmea;
  } else {
    // Nothing has been allocated on this path, so there is nothing to release.
    return nullptr;
  }
  // The handle is made from the CRtkReceiver pointer, not from the derived one. FromHandle later
  // finds the actual class from it.
  if (opened) return ToHandle(receiver);
  // A failed open is undone in this order: the receiver lets go of the caller's connection first,
  // then the reference taken above is dropped. The caller gets null and no object to ask, so
  // rtkGetLastError cannot tell the reason.
  receiver->SetConnection(nullptr);
  receiver->Release();
  return nullptr;
}

RTK_API int rtkGetReceiverModel(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_INT_OP(GetModelCode())); }

RTK_API int rtkGetReceiverInfo(RTK_HRECEIVER receiver, RTK_RECEIVERINFO* info) {
  // This test alone decides the answer. A valid receiver gives 1 even when `info` is null or the
  // receiver could not fill it, so a caller can also use the export to check a handle.
  if (FromHandle<CRtkReceiver>(receiver) == nullptr) return 0;
  if (info != nullptr) OnReceiver(receiver, RTK_BOOL_OP(GetReceiverInfo(info)));
  return 1;
}

RTK_API int rtkDoesReceiverSupportOption(RTK_HRECEIVER receiver, int option) {
  return OnReceiver(receiver, RTK_BOOL_OP(DoesReceiverSupportOption(option)));
}

// No receiver kind of the library takes positions typed in by hand.
RTK_API int rtkIsManualEntryMode(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(IsManualEntryMode()));
}

// The lambda never touches the receiver. It gives 1 for either class, and the 0 for null or a
// foreign handle comes from OnReceiver.
RTK_API int rtkSupportsRtkBaseMode(RTK_HRECEIVER receiver) {
  // Both receiver kinds can work with a base.
  return OnReceiver(receiver, [](auto&) { return 1; });
}

RTK_API int rtkGetLastError(RTK_HRECEIVER receiver) {
  CRtkReceiver* r = FromHandle<CRtkReceiver>(receiver);
  // A handle that is no receiver answers the fixed code 56. Otherwise the field is read straight
  // from the base class, without the library lock.
  return r == nullptr ? 56 : r->lastError;
}

RTK_API void rtkGetAntennaParameters(RTK_HRECEIVER receiver, RTK_ANTENNA* antenna) {
  if (antenna == nullptr) return;
  // The answer is dropped because the export returns nothing, so a caller cannot tell from the
  // call whether `antenna` was filled.
  OnReceiver(receiver, RTK_BOOL_OP(GetAntennaParameters(antenna)));
}

RTK_API int rtkFindAntennaFromName(RTK_HRECEIVER receiver, const char16_t* name, RTK_ANTENNA* antenna) {
  if (antenna == nullptr) return 0;
  // The text is converted once, outside the lambda, which then refers to the local by reference.
  // That works because the lambda runs before this function returns.
  const CString text(name);
  return OnReceiver(receiver, RTK_BOOL_OP(FindAntennaFromName(text, antenna)));
}

RTK_API int rtkSetRoverAntenna(RTK_HRECEIVER receiver, const RTK_ANTENNA* antenna) {
  if (antenna == nullptr) return 0;
  // The null test above must come first: the macro dereferences `antenna` when the lambda runs,
  // and OnReceiver has no knowledge of the arguments.
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetRoverAntenna(*antenna)));
}

RTK_API int rtkSetReceiverAntenna(RTK_HRECEIVER receiver, const RTK_ANTENNA* antenna) {
  if (antenna == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetReceiverAntenna(*antenna)));
}

RTK_API int rtkReceiverSetBaseMode(RTK_HRECEIVER receiver, const RTK_BASESETUP* base) {
  if (base == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetBaseMode(*base)));
}

RTK_API int rtkReceiverSetRoverMode(RTK_HRECEIVER receiver, const RTK_ROVERSETUP* rover) {
  if (rover == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetRoverMode(*rover)));
}

RTK_API int rtkReceiverGetAutoPosForBase(RTK_HRECEIVER receiver, int samples, RTK_ANTENNA* antenna,
                                         RTK_BASEPOSITION* position) {
  if (antenna == nullptr || position == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(GetAutoPosForBase(samples, antenna, position)));
}

RTK_API int rtkGetBasePositionFromRoverNoUI(RTK_HRECEIVER receiver, RTK_BASEPOSITION* position, char16_t* name,
                                            char16_t* description) {
  if (position == nullptr) return 0;
  CString baseName;
  CString baseCode;
  // The two strings are collected in locals under the lock and copied out after it is released. On
  // failure `name` and `description` stay as they were, but `position` went to the receiver
  // directly, so its content should not be relied on after a 0.
  if (!OnReceiverLocked(receiver, RTK_BOOL_OP(GetBasePositionFromRover(position, &baseName, &baseCode)))) return 0;
  CopyOut(name, kRtkBaseNameCapacity, baseName);
  // The caller's description buffer receives the base code. It has its own capacity constant,
  // separate from the one for the name, so the two buffers are not interchangeable.
  CopyOut(description, kRtkBaseDescriptionCapacity, baseCode);
  return 1;
}

RTK_API int rtkCorvaneGetBaseInfoFromRover(RTK_HRECEIVER receiver, RTK_BASEINFO* info) {
  if (info == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetBaseInfoFromRover(info)));
}

RTK_API int rtkGetReceiverMode(RTK_HRECEIVER receiver) {
  // The mode number is passed through unchanged, and 0 also stands for a handle that is no
  // receiver.
  return OnReceiverLocked(receiver, RTK_INT_OP(GetReceiverMode()));
}

RTK_API int rtkReturnGpsPosition(RTK_HRECEIVER receiver, RTK_POSITION* position) {
  if (position == nullptr) return 0;
  // The `&&` binds tighter than `?:`, so the result is 1 only if the receiver answered and also
  // marked the record valid. `valid` is read only after a successful call; otherwise a value left
  // in the caller's record from an earlier call could pass for a new one.
  return OnReceiver(receiver, RTK_BOOL_OP(ReturnGpsPosition(position))) && position->valid != 0 ? 1 : 0;
}

RTK_API int rtkReturnReceiverStatus(RTK_HRECEIVER receiver, RTK_RECEIVERSTATUS* status) {
  if (status == nullptr) return 0;
  // The same double condition as for the position: a call that succeeds but leaves `valid` at 0 is
  // answered with 0.
  return OnReceiver(receiver, RTK_BOOL_OP(ReturnReceiverStatus(status))) && status->valid != 0 ? 1 : 0;
}

RTK_API int rtkReturnSatInfo(RTK_HRECEIVER receiver, RTK_SATINFO* satellites) {
  if (satellites == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(ReturnSatInfo(satellites))) && satellites->valid != 0 ? 1 : 0;
}

RTK_API int rtkEnableAllSv(RTK_HRECEIVER receiver) { return OnReceiverLocked(receiver, RTK_BOOL_OP(EnableAllSv())); }

RTK_API int rtkEnableSv(RTK_HRECEIVER receiver, int satellite) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(EnableSv(satellite)));
}

RTK_API int rtkDisableSv(RTK_HRECEIVER receiver, int satellite) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(DisableSv(satellite)));
}

RTK_API int rtkEnableGlonassSvs(RTK_HRECEIVER receiver, int on) {
  // Two separate receiver operations stand behind the one flag. Any non-zero value enables, and 0
  // disables.
  if (on != 0) return OnReceiverLocked(receiver, RTK_BOOL_OP(EnableGlonassSvs()));
  return OnReceiverLocked(receiver, RTK_BOOL_OP(DisableGlonassSvs()));
}

RTK_API int rtkAreGlonassSvsEnabled(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(AreGlonassSvsEnabled()));
}

RTK_API int rtkCheckValidSiteId(RTK_HRECEIVER receiver, const char16_t* text) {
  const CString value(text);
  return OnReceiverLocked(receiver, RTK_BOOL_OP(CheckValidSiteId(value)));
}

RTK_API int rtkCheckValidDescription(RTK_HRECEIVER receiver, const char16_t* text) {
  const CString value(text);
  return OnReceiverLocked(receiver, RTK_BOOL_OP(CheckValidDescription(value)));
}

RTK_API int rtkSupportsGlonass(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SupportsGlonass()));
}

RTK_API int rtkTrackingGlonass(RTK_HRECEIVER receiver, int on) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(TrackGlonass(on != 0)));
}

RTK_API int rtkChangeElevationMask(RTK_HRECEIVER receiver, int degrees) {
  return OnReceiver(receiver, RTK_BOOL_OP(ChangeElevationMask(degrees)));
}

RTK_API int rtkIsAsyncUpdateRunning(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(IsAsyncUpdateRunning()));
}

RTK_API int rtkStartAsyncUpdate(RTK_HRECEIVER receiver, int flags) {
  return OnReceiver(receiver, RTK_BOOL_OP(StartAsyncUpdate(flags)));
}

RTK_API int rtkStopAsyncUpdate(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_BOOL_OP(StopAsyncUpdate())); }

RTK_API void rtkPauseStatusThread(RTK_HRECEIVER receiver) {
  // Only a CCorvane is paused; for any other handle the call does nothing. rtkResumeStatusThread
  // is the counterpart and must follow, since nothing here ends the pause by itself.
  if (auto* corvane = FromHandle<CCorvane>(receiver)) corvane->PauseStatusPolling(true);
}

RTK_API void rtkResumeStatusThread(RTK_HRECEIVER receiver) {
  if (auto* corvane = FromHandle<CCorvane>(receiver)) corvane->PauseStatusPolling(false);
}

RTK_API int rtkCorvaneHasInternalRadio(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(HasInternalRadio()));
}

RTK_API int rtkGetPositionDataRate(RTK_HRECEIVER receiver, int* periodMs) {
  if (periodMs == nullptr) return 0;
  int period = 0;
  // This lambda has no `requires` test, so both receiver classes must offer GetPositionDataRate or
  // the file does not compile. A 0 therefore means only that the handle is no receiver, and
  // `*periodMs` is then left untouched.
  if (!OnReceiver(receiver, [&](auto& r) {
        period = r.GetPositionDataRate();
        return 1;
      }))
    return 0;
  *periodMs = period;
  return 1;
}

RTK_API int rtkStartStaticMode(RTK_HRECEIVER receiver) {
  // One receiver operation serves both exports: false selects static here, true selects roving in
  // rtkStartRovingMode.
  return OnReceiver(receiver, RTK_BOOL_OP(SetStaticOrRoving(false)));
}

RTK_API int rtkStartRovingMode(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(SetStaticOrRoving(true)));
}

RTK_API int rtkReceiverHasNewBaseInfo(RTK_HRECEIVER receiver) {
  // A null handle is a valid question here and not an error. It asks the library itself, in step
  // with the correction stream exports below, which also take a null receiver to mean the
  // library's own watch.
  if (receiver == nullptr) return Bool(TakeNewBaseInformation());
  return OnReceiver(receiver, RTK_BOOL_OP(HasNewBaseInfo()));
}

// A receiver without the flag (the NMEA receiver takes no commands) has nothing to switch back to
// roving; the answer is 1 all the same.
RTK_API int rtkSetShouldBeRoving(RTK_HRECEIVER receiver, int flag) {
  return OnReceiver(receiver, [&](auto& r) -> int {
    // The call inside `requires` is never executed. It only tests that the method exists, so its
    // `true` has no effect; the caller's flag is what gets sent.
    if constexpr (requires { r.SetShouldBeRoving(true); }) r.SetShouldBeRoving(flag != 0);
    return 1;
  });
}

RTK_API int rtkRestartRoverRtkEngine(RTK_HRECEIVER receiver, const RTK_ROVERSETUP* rover) {
  if (rover == nullptr) return 0;
  // Only the antenna is taken from the rover setup; the other settings in the record play no part
  // in the restart.
  return OnReceiver(receiver, RTK_BOOL_OP(RestartRoverRtkEngine(rover->antenna)));
}

RTK_API int rtkSetReceiverMotion(RTK_HRECEIVER receiver, int moving) {
  return OnReceiver(receiver, RTK_BOOL_OP(SetReceiverMotion(moving == 0)));
}

RTK_API int rtkSetRTCMDGPSRover(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetRtcmDgpsRover()));
}

RTK_API int rtkGetRtkRtcmAge(RTK_HRECEIVER receiver, double* age) {
  if (age == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(GetRtkRtcmAge(age)));
}

RTK_API int rtkHasVersion3Firmware(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_BOOL_OP(Version3())); }

RTK_API int rtkSetAutoBaseFlag(RTK_HRECEIVER receiver, int flag) {
  return OnReceiver(receiver, RTK_BOOL_OP(SetAutoBaseFlag(flag != 0)));
}

RTK_API int rtkGetAutoBaseFlag(RTK_HRECEIVER receiver, int* flag) {
  if (flag == nullptr) return 0;
  // The receiver writes to a local bool, which is turned into the caller's int only after success.
  // On a 0 answer `*flag` keeps its old value.
  bool on = false;
  if (!OnReceiver(receiver, RTK_BOOL_OP(GetAutoBaseFlag(&on)))) return 0;
  *flag = Bool(on);
  return 1;
}

RTK_API int rtkGetBaseStationInfo(RTK_HRECEIVER receiver, RTK_BASEINFO* info) {
  if (info == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetBaseStationInfo(info)));
}

RTK_API int rtkGetMultipleBaseList(RTK_HRECEIVER receiver, RTK_BASELIST* list) {
  if (list == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetMultipleBaseList(list)));
}

RTK_API int rtkGetSpecifiedBase(RTK_HRECEIVER receiver, const RTK_ROVERSETUP* rover, int index) {
  if (rover == nullptr) return 0;
  // The index goes to the receiver unchecked by this export, so judging its range is up to the
  // receiver class.
  return OnReceiver(receiver, RTK_BOOL_OP(GetSpecifiedBase(*rover, index)));
}

RTK_API int rtkStartSurvey(RTK_HRECEIVER receiver, const RTK_SURVEYINFO* survey) {
  if (survey == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(StartSurvey(*survey)));
}

RTK_API int rtkEndSurvey(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_BOOL_OP(EndSurvey())); }

RTK_API int rtkPowerOffReceiver(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_BOOL_OP(PowerOffReceiver())); }

RTK_API int rtkCorvaneGetSoftPanelImage(RTK_HRECEIVER receiver, uint8_t* image, uint8_t* status) {
  if (image == nullptr || status == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(GetSoftPanelImage(image, status)));
}

RTK_API int rtkCorvaneSendSoftPanelButtonPress(RTK_HRECEIVER receiver, int key) {
  // Only the low eight bits of `key` are sent: 65 stays 65, while 321 (256 + 65) also arrives as
  // 65.
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SendSoftPanelButtonPress(static_cast<uint8_t>(key))));
}

RTK_API void rtkSetReceiverOutputTo1Hz(RTK_HRECEIVER receiver) { OnReceiver(receiver, RTK_BOOL_OP(SetOutputTo1Hz())); }

RTK_API void rtkRestoreReceiverOutputRate(RTK_HRECEIVER receiver) {
  // Counterpart to rtkSetReceiverOutputTo1Hz. Both drop the receiver's answer, so a caller learns
  // nothing of a failed switch.
  OnReceiver(receiver, RTK_BOOL_OP(RestoreOutputRate()));
}

RTK_API int rtkSupportsWAAS(RTK_HRECEIVER receiver) { return OnReceiverLocked(receiver, RTK_BOOL_OP(SupportsWAAS())); }

RTK_API int rtkSupportsArvelo(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SupportsArvelo()));
}

RTK_API int rtkEnableWAAS(RTK_HRECEIVER receiver, int on) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(EnableWAAS(on != 0)));
}

RTK_API int rtkIsWAASEnabled(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(IsWAASEnabled()));
}

RTK_API int rtkGetArveloSv(RTK_HRECEIVER receiver, RTK_ARVELOSV* record) {
  if (record == nullptr) return 0;
  return OnReceiverLocked(receiver, RTK_BOOL_OP(GetArveloSv(record)));
}

RTK_API int rtkSetArveloDatumOffset(RTK_HRECEIVER receiver, double x, double y, double z, double u, double v,
                                    double w) {
  // All six values are doubles, so the compiler cannot notice a swap. Keep the order x, y, z, u,
  // v, w the same here and in the receiver's method.
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetArveloDatumOffset(x, y, z, u, v, w)));
}

RTK_API int rtkEnableArvelo(RTK_HRECEIVER receiver, int on) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(EnableArvelo(on != 0)));
}

RTK_API int rtkIsArveloEnabled(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(IsArveloEnabled()));
}

RTK_API int rtkSetArveloSeedingPosition(RTK_HRECEIVER receiver, double x, double y, double z, double u, double v,
                                        double w) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetArveloSeedingPosition(x, y, z, u, v, w)));
}

RTK_API int rtkSetArveloAutoSeeding(RTK_HRECEIVER receiver, int on) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetArveloAutoSeeding(on != 0)));
}

RTK_API int rtkSetArveloDynamicSeeding(RTK_HRECEIVER receiver, int on) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetArveloDynamicSeeding(on != 0)));
}

RTK_API int rtkSetReceiverPrecisionThresholds(RTK_HRECEIVER receiver, double horizontal, double vertical) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SetReceiverPrecisionThresholds(horizontal, vertical)));
}

RTK_API int rtkStartArveloWDRP(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(StartArveloWDRP()));
}

RTK_API int rtkGetArveloEngineStatus(RTK_HRECEIVER receiver, RTK_ARVELOENGINE* engine) {
  if (engine == nullptr) return 0;
  // The receiver fills its own record type under the lock, and PublicRecord converts it
  // afterwards. The caller's record is written only on success.
  CorvaneArveloEngine status;
  if (!OnReceiverLocked(receiver, RTK_BOOL_OP(GetArveloEngineStatus(&status)))) return 0;
  *engine = PublicRecord(status);
  return 1;
}

RTK_API int rtkGetArveloLastKnownPosition(RTK_HRECEIVER receiver, RTK_ARVELOPOSITION* position) {
  if (position == nullptr) return 0;
  CorvaneArveloPosition last;
  // The answer tells only that the record was fetched. Whether the position in it counts is
  // carried separately in its `valid` field, unlike rtkReturnGpsPosition, which folds both into
  // one answer.
  if (!OnReceiverLocked(receiver, RTK_BOOL_OP(GetArveloLastKnownPosition(&last)))) return 0;
  *position = PublicRecord(last);
  return 1;
}

RTK_API int rtkSupportsDGPSInput(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SupportsDgpsInput()));
}

RTK_API int rtkSupportsRTCMInput(RTK_HRECEIVER receiver) {
  return OnReceiverLocked(receiver, RTK_BOOL_OP(SupportsRtcmInput()));
}

RTK_API int rtkNoStaticCMROutputEnabled(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(NoStaticCmrOutputEnabled()));
}

RTK_API int rtkGetMemoryUsed(RTK_HRECEIVER receiver, int64_t* usedBytes) {
  if (usedBytes == nullptr) return 0;
  // The count is set to 0 inside the lambda, so a receiver class without the operation leaves a
  // defined 0 behind along with its 0 answer. For a handle that is no receiver the lambda never
  // runs and `*usedBytes` is not touched.
  return OnReceiver(receiver, [&](auto& r) -> int {
    *usedBytes = 0;
    if constexpr (requires { r.GetMemoryUsed(usedBytes); }) return r.GetMemoryUsed(usedBytes);
    else return 0;
  });
}

RTK_API int rtkIsUsingNMEA(RTK_HRECEIVER receiver) { return OnReceiverLocked(receiver, RTK_BOOL_OP(IsUsingNMEA())); }
RTK_API int rtkIsUsingGGK(RTK_HRECEIVER receiver) { return OnReceiverLocked(receiver, RTK_BOOL_OP(IsUsingGGK())); }
RTK_API int rtkHasGGAGGK(RTK_HRECEIVER receiver) { return OnReceiverLocked(receiver, RTK_BOOL_OP(HasGGAGGK())); }

// Waits until NMEA data arrives, the time runs out or `cancel` is set, asking the receiver about
// every 200 ms. The library lock is not taken, so other exports are not held up for the length of
// the wait.
RTK_API int rtkIsReceivingNMEAData(RTK_HRECEIVER receiver, int timeoutMs, void* cancel) {
  auto* nmea = FromHandle<CNmeaReceiver>(receiver);
  // Without a running reader or an open connection no data could be noticed, so the call answers
  // at once instead of waiting out the time.
  if (nmea == nullptr || !nmea->IsReaderRunning()) return 0;
  CRtkConnection* connection = nmea->GetConnection();
  if (connection == nullptr || !connection->IsOpen()) return 0;
  const DWORD start = GetTickCount();
  // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to
  // 0x00000064 it gives 356 ms. With 1000 ms the receiver is asked about five times, at roughly 0,
  // 200, 400, 600 and 800 ms. With 0 the loop is not entered and the answer is 0 without asking.
  while (GetTickCount() - start < static_cast<DWORD>(timeoutMs)) {
    if (nmea->IsDataArriving()) return 1;
    if (cancel != nullptr) {
      // The wait on the event is also the pause between two questions, so a cancel ends the call
      // at once and not after the rest of the 200 ms.
      if (WaitForSingleObject(cancel, 200) == WAIT_OBJECT_0) return 0;
    } else {
      Sleep(200);
    }
  }
  // Data that first arrives during the last pause is not seen, because the time is checked again
  // before the receiver is.
  return 0;
}

RTK_API int rtkTurnOffOutputOnAllPorts(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(TurnOffOutputOnAllPorts()));
}

RTK_API int rtkTurnOffCMRInputOnAllPorts(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(TurnOffCMRInputOnAllPorts()));
}

RTK_API int rtkTurnOffRTCMInputOnAllPorts(RTK_HRECEIVER receiver) {
  return OnReceiver(receiver, RTK_BOOL_OP(TurnOffRTCMInputOnAllPorts()));
}

RTK_API void* rtkGetFirstReceiverConnection(RTK_HRECEIVER receiver, int mode, int* port) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  int number = 0;
  // When the caller does not want the port number, the local takes its place, so the receiver
  // always gets a pointer it can write to.
  return corvane == nullptr ? nullptr : ToHandle(corvane->GetFirstReceiverConnection(mode, port != nullptr ? port : &number));
}

// Continues the walk begun by rtkGetFirstReceiverConnection, so that one has to be called first;
// the mode is given there and not repeated here. Only a CCorvane has such connections, and other
// handles give null.
RTK_API void* rtkGetNextReceiverConnection(RTK_HRECEIVER receiver, int* port) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  int number = 0;
  return corvane == nullptr ? nullptr : ToHandle(corvane->GetNextReceiverConnection(port != nullptr ? port : &number));
}

RTK_API void* rtkGetInternalRadio(RTK_HRECEIVER receiver) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  return corvane == nullptr ? nullptr : ToHandle(corvane->GetInternalRadio());
}

RTK_API int rtkSetReceiverRadioPortBaudRate(RTK_HRECEIVER receiver, void* connection, int baudRate) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  // The connection must be one of the receiver's port connections. Any other kind of connection
  // handle fails this conversion and the export answers 0.
  auto* port = FromHandle<CRtkCorvanePortConnection>(connection);
  return corvane == nullptr || port == nullptr ? 0 : Bool(corvane->SetReceiverRadioPortBaudRate(port, baudRate));
}

RTK_API int rtkReceiverScanForBtDevices(RTK_HRECEIVER receiver, RTK_BTDEVICELIST* devices, void*) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  if (corvane == nullptr || devices == nullptr) return 0;
  // The scan takes long; the status thread keeps away from the receiver meanwhile.
  corvane->PauseStatusPolling(true);
  // The result is kept in a local so that status polling is switched on again whether or not the
  // scan succeeded. An early return between the two pause calls would leave the polling stopped.
  const bool found = corvane->ScanForBtDevices(devices);
  corvane->PauseStatusPolling(false);
  return Bool(found);
}

RTK_API void* rtkReceiverConnectToBtDevice(int keepRegistration, RTK_HRECEIVER receiver, const uint8_t* address,
                                           const char16_t* passkey) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  if (corvane == nullptr || address == nullptr) return nullptr;
  // A null return covers a wrong handle, a missing address and a failed connect alike.
  return ToHandle(corvane->ConnectToBtDevice(keepRegistration != 0, address, CString(passkey)));
}

RTK_API void* rtkCheckReceiverConnectedBTPortsForRadio(int keepRegistration, RTK_HRECEIVER receiver) {
  auto* corvane = FromHandle<CCorvane>(receiver);
  return corvane == nullptr ? nullptr : ToHandle(corvane->CheckConnectedBtPortsForRadio(keepRegistration != 0));
}

RTK_API int rtkStartPPP(RTK_HRECEIVER receiver, const RTK_INTERNETSETTINGS* settings) {
  if (settings == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(StartPPP(*settings)));
}

RTK_API int rtkStopPPP(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_BOOL_OP(StopPPP())); }

RTK_API int rtkStartNtripClient(RTK_HRECEIVER receiver, const RTK_NTRIPSETTINGS* settings, int settingsOnly) {
  if (settings == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(StartNtripClient(*settings, settingsOnly != 0)));
}

RTK_API int rtkStopNtripClient(RTK_HRECEIVER receiver) { return OnReceiver(receiver, RTK_BOOL_OP(StopNtripClient())); }

RTK_API int rtkSetNtripCaster(RTK_HRECEIVER receiver, const RTK_NTRIPCASTERSETTINGS* settings) {
  if (settings == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(SetNtripCaster(*settings)));
}

RTK_API int rtkGetZorlStatus(RTK_HRECEIVER receiver, RTK_ZORLSTATUS* status) {
  if (status == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetZorlStatus(status)));
}

RTK_API int rtkGetZorlLinkQualityThreshold(RTK_HRECEIVER receiver, int* value) {
  if (value == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetZorlLinkQualityThreshold(value)));
}

RTK_API int rtkGetZorlRSSI(RTK_HRECEIVER receiver, int* value) {
  if (value == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetZorlRSSI(value)));
}

RTK_API int rtkGetZorlNtripStreamCount(RTK_HRECEIVER receiver, int* count) {
  if (count == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetZorlNtripStreamCount(count)));
}

RTK_API int rtkGetZorlNtripStreamName(RTK_HRECEIVER receiver, int index, char16_t* name, RTK_STREAMINFO* info) {
  if (name == nullptr || info == nullptr) return 0;
  CString text;
  // The stream name goes through a local string and reaches the caller's buffer only on success,
  // cut to the stream capacity that the buffer must provide. `info` is handed to the receiver
  // directly and has no such protection.
  if (!OnReceiver(receiver, RTK_BOOL_OP(GetZorlNtripStreamName(index, &text, info)))) return 0;
  CopyOut(name, kRtkNtripStreamCapacity, text);
  return 1;
}

RTK_API int rtkGetZorlNtripCasterPort(RTK_HRECEIVER receiver, int caster, int* port) {
  if (port == nullptr) return 0;
  return OnReceiver(receiver, RTK_BOOL_OP(GetZorlNtripCasterPort(caster, port)));
}

RTK_API int rtkSetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void* connection) {
  // With no receiver the library watches the stream itself. A null connection ends that watch,
  // just as rtkCleanupDLL does, and the answer is 1 in either case.
  if (receiver == nullptr) {
    WatchCorrectionStream(FromHandle<CRtkConnection>(connection));
    return 1;
  }
  // A null handle becomes a null stream and is still passed on, so it is the receiver class that
  // decides what null means.
  CRtkConnection* stream = FromHandle<CRtkConnection>(connection);
  return OnReceiver(receiver, RTK_BOOL_OP(SetRoverIncomingCorrectionStream(stream)));
}

// The connection goes out borrowed: no reference is added for the caller.
RTK_API int rtkGetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void** connection) {
  // For the library's own watch the answer is 1 even if the caller gave no place for the result.
  // With a receiver a null `connection` is refused with 0 instead.
  if (receiver == nullptr) {
    if (connection != nullptr) *connection = ToHandle(WatchedCorrectionStream());
    return 1;
  }
  if (connection == nullptr) return 0;
  return OnReceiver(receiver, [&](auto& r) -> int {
    // The answer 1 says only that this class can hold a stream; the handle written may still stand
    // for none, so the caller must test it. A class without the method leaves `*connection`
    // unchanged and answers 0.
    if constexpr (requires { r.GetRoverIncomingCorrectionStream(); }) {
      *connection = ToHandle(r.GetRoverIncomingCorrectionStream());
      return 1;
    } else {
      return 0;
    }
  });
}

RTK_API int rtkSetBaseOutgoingCorrectionStream(RTK_HRECEIVER receiver, void* connection, int format) {
  // Unlike the incoming stream, there is no library-wide variant here: a null receiver answers 0.
  // The format number is passed on unchecked.
  CRtkConnection* stream = FromHandle<CRtkConnection>(connection);
  return OnReceiver(receiver, RTK_BOOL_OP(SetBaseOutgoingCorrectionStream(stream, format)));
}
