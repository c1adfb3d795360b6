/*
 * Looks up members of static tables by name or DISPID and runs calls on them. InvokeFromTable
 * finds the member with FindById, settles on one kind of call, converts the caller's arguments
 * into a DispatchCall, runs the member's function, writes references back and hands over the
 * result. FindDispid and FindById walk the same chain from derived to base table and both number
 * members through IdOf, so an id given out by one is understood by the other. InvokeByDispid is
 * the calling side and reverses the arguments into the order Invoke expects.
 */
#include "platform/com/Dispatch.h"

#include <algorithm>
#include <new>

#include "platform/core/CString.h"

namespace marvek::com {

namespace {

struct Found {
  const DispatchTable* table = nullptr;
  const DispatchMember* member = nullptr;
};

// Position ids are position + 1, which leaves 0 (DISPID_VALUE) to a member that claims it with an
// explicit id: the third member of the object's own table is 3. A new member in the middle of a
// table renumbers the position ids after it, and position + 1 must fit in 16 bits or it runs into
// the depth.
DISPID IdOf(const DispatchTable& table, std::size_t position, int depth) {
  const DispatchMember& m = table.members[position];
  if (m.id != kDispidByPosition) return m.id;
  return static_cast<DISPID>((static_cast<std::uint32_t>(depth) << 16) | static_cast<std::uint32_t>(position + 1));
}

Found FindById(const DispatchTable& table, DISPID id) {
  int depth = 0;
  for (const DispatchTable* t = &table; t; t = t->base, ++depth) {
    for (std::size_t i = 0; i < t->members.size(); ++i)
      if (IdOf(*t, i, depth) == id) return {t, &t->members[i]};
  }
  return {};
}

char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // The Latin-1 small letters lie 32 above their capitals (0xE9 to 0xC9). 0xF7 is the division
  // sign, not a letter, and 0xFF is left alone because its capital is outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Fold(x) == Fold(y); });
}

bool IsMissingArgument(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The conversion failure as the dispatcher reports it.
HRESULT ArgumentFailure(HRESULT hr) { return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH; }

void FillException(EXCEPINFO* info, const DispatchException& e) {
  if (!info) return;
  *info = EXCEPINFO{};
  info->wCode = e.code;
  // Either wCode or scode carries the error, not both: a nonzero code leaves scode at 0.
  info->scode = e.code ? 0 : e.scode;
  if (!e.source.empty()) info->bstrSource = SysAllocStringLen(e.source.data(), static_cast<UINT>(e.source.size()));
  if (!e.description.empty())
    info->bstrDescription = SysAllocStringLen(e.description.data(), static_cast<UINT>(e.description.size()));
}

}  // namespace

DispatchCall::~DispatchCall() {
  for (VARIANT& v : m_values) VariantClear(&v);
  VariantClear(&m_put);
  VariantClear(&m_result);
}

DISPID FindDispid(const DispatchTable& table, std::u16string_view name) {
  int depth = 0;
  for (const DispatchTable* t = &table; t; t = t->base, ++depth) {
    for (std::size_t i = 0; i < t->members.size(); ++i)
      if (t->members[i].name && SameName(t->members[i].name, name)) return IdOf(*t, i, depth);
  }
  return DISPID_UNKNOWN;
}

HRESULT InvokeFromTable(const DispatchTable& table, void* object, DISPID id, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  static DISPPARAMS none{};
  if (!params) params = &none;
  if (params->cArgs < params->cNamedArgs || (params->cArgs && !params->rgvarg)) return E_INVALIDARG;
  const Found found = FindById(table, id);
  if (!found.member) return DISP_E_MEMBERNOTFOUND;
  const DispatchMember& member = *found.member;

  DispatchCall call;
  // The kind of this call: a put when asked for one, else a method or a get as the member offers.
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put) {
    if (!(member.kinds & DISPATCH_PROPERTYPUT)) {
      if (!(member.kinds & DISPATCH_PROPERTYGET) || table.readOnlyTextId == 0) return DISP_E_MEMBERNOTFOUND;
      CString text;
      text.LoadString(table.readOnlyTextId);
      FillException(exception, DispatchException{0, std::u16string(text.GetString()), {}, static_cast<WORD>(table.readOnlyTextId)});
      return DISP_E_EXCEPTION;
    }
    call.m_kind = DISPATCH_PROPERTYPUT;
  } else if ((flags & DISPATCH_METHOD) && (member.kinds & DISPATCH_METHOD)) {
    // Callers may pass DISPATCH_METHOD and DISPATCH_PROPERTYGET together; a member that offers
    // both is then called as a method.
    call.m_kind = DISPATCH_METHOD;
  } else if ((flags & DISPATCH_PROPERTYGET) && (member.kinds & DISPATCH_PROPERTYGET)) {
    call.m_kind = DISPATCH_PROPERTYGET;
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }

  // Named arguments: only a put's value.
  UINT positional = params->cArgs;
  const VARIANT* putArgument = nullptr;
  if (put) {
    if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return params->cNamedArgs == 0 ? DISP_E_PARAMNOTOPTIONAL : DISP_E_NONAMEDARGS;
    // Named arguments come first in rgvarg, so the value is at index 0 and the positional ones
    // start at 1. cNamedArgs is 1 here and cArgs is at least as large, so the decrement can't
    // wrap.
    putArgument = &params->rgvarg[0];
    --positional;
  } else if (params->cNamedArgs) {
    return DISP_E_NONAMEDARGS;
  }

  const UINT total = static_cast<UINT>(member.parameters.size());
  // The clamp keeps the unsigned subtraction from wrapping. With 3 parameters and 1 optional, 2 or
  // 3 positional arguments pass.
  const UINT required = total - std::min(member.optional, total);
  if (positional > total || positional < required) return DISP_E_BADPARAMCOUNT;

  call.m_values.assign(total, VARIANT{});
  call.m_refs.assign(total, nullptr);
  call.m_writeBack.assign(total, nullptr);
  call.m_missing.assign(total, false);
  // Converted copies behind typed references given as VT_BYREF|VT_VARIANT.
  std::vector<VARIANT> converted(total, VARIANT{});
  auto clearConverted = [&] {
    for (VARIANT& v : converted) VariantClear(&v);
  };

  for (UINT i = 0; i < total; ++i) {
    const VARTYPE type = member.parameters.begin()[i];
    // Of 3 method arguments, parameter 0 is at index 2. In a put with cArgs 3, positional is 2, so
    // parameter 0 has slot 1 and index 2 after the shift past the value. For i >= positional slot
    // wraps, and the test below short-circuits before indexing with it.
    const UINT slot = positional - 1 - i;  // arguments come last first
    VariantInit(&call.m_values[i]);
    VariantInit(&converted[i]);
    if (i >= positional || IsMissingArgument(params->rgvarg[slot + (put ? 1 : 0)])) {
      if (i < required) {
        clearConverted();
        if (argumentError) *argumentError = slot;
        return i >= positional ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTOPTIONAL;
      }
      call.m_missing[i] = true;
      call.m_values[i].vt = VT_ERROR;
      call.m_values[i].scode = DISP_E_PARAMNOTFOUND;
      continue;
    }
    VARIANT& argument = params->rgvarg[slot + (put ? 1 : 0)];
    HRESULT hr = S_OK;
    if (type == VT_VARIANT) {
      hr = VariantCopyInd(&call.m_values[i], &argument);
    } else if (type == (VT_BYREF | VT_VARIANT)) {
      if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal) {
        call.m_refs[i] = argument.pvarVal;
      } else {
        hr = DISP_E_TYPEMISMATCH;
      }
    } else if (type & VT_BYREF) {
      if (argument.vt == type && argument.byref) {
        call.m_refs[i] = argument.byref;
      } else if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal) {
        hr = VariantChangeType(&converted[i], argument.pvarVal, 0, type & ~VT_BYREF);
        if (SUCCEEDED(hr)) {
          // The union members share one address, so &bVal serves for each type. `converted` must
          // not be resized from here on, since m_refs points into it.
          call.m_refs[i] = &converted[i].bVal;
          call.m_writeBack[i] = argument.pvarVal;
        }
      } else {
        hr = DISP_E_TYPEMISMATCH;
      }
    } else {
      hr = VariantChangeType(&call.m_values[i], &argument, 0, type);
    }
    if (FAILED(hr)) {
      clearConverted();
      if (argumentError) *argumentError = slot + (put ? 1 : 0);
      return ArgumentFailure(hr);
    }
  }
  if (putArgument) {
    VariantInit(&call.m_put);
    const HRESULT hr = member.result == VT_VARIANT ? VariantCopyInd(&call.m_put, putArgument)
                                                   : VariantChangeType(&call.m_put, putArgument, 0, member.result);
    if (FAILED(hr)) {
      clearConverted();
      if (argumentError) *argumentError = 0;
      return ArgumentFailure(hr);
    }
  }

  VariantInit(&call.m_result);
  HRESULT hr = S_OK;
  bool raised = false;
  try {
    hr = member.call ? member.call(object, call) : E_NOTIMPL;
  } catch (const DispatchException& e) {
    FillException(exception, e);
    raised = true;
  } catch (const std::bad_alloc&) {
    FillException(exception, DispatchException{E_OUTOFMEMORY, {}, {}, 0});
    raised = true;
  }

  // Typed references given through a caller's VARIANT get their value back, whatever happened.
  for (UINT i = 0; i < total; ++i) {
    if (!call.m_writeBack[i]) continue;
    VariantClear(call.m_writeBack[i]);
    *call.m_writeBack[i] = converted[i];  // the caller's VARIANT owns it now
    // Emptied so that clearConverted doesn't free what the caller's VARIANT now owns.
    VariantInit(&converted[i]);
  }
  clearConverted();
  if (raised) return DISP_E_EXCEPTION;
  if (FAILED(hr)) return hr;

  // A member typed VT_VARIANT returns whatever type its function stored; VT_EMPTY marks a method
  // without result, which is not converted either.
  if (call.m_kind != DISPATCH_PROPERTYPUT && member.result != VT_EMPTY && member.result != VT_VARIANT &&
      call.m_result.vt != member.result) {
    if (HRESULT c = VariantChangeType(&call.m_result, &call.m_result, 0, member.result); FAILED(c)) return c;
  }
  if (result) {
    VariantInit(result);
    *result = call.m_result;  // handed over
    VariantInit(&call.m_result);
  }
  return hr;
}

HRESULT InvokeByDispid(IDispatch* object, DISPID id, WORD flags, std::span<VARIANT> arguments, VARIANT* result,
                       EXCEPINFO* exception) {
  if (!object) return E_POINTER;
  // Bitwise copies: strings and objects still belong to the caller, so these are not cleared here.
  // For a put the new value must be the last argument: {index, value} becomes {value, index}, with
  // the value at index 0 where the named argument belongs.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  UINT argumentError = 0;
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception, &argumentError);
  // The arguments are the caller's: copy back whatever the callee changed in them.
  std::copy(reversed.rbegin(), reversed.rend(), arguments.begin());
  return hr;
}

}  // namespace marvek::com
