// The tuning operations and routines that the common and per-family tuning
// function objects share, each on the calling object's own data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fxcommon/partners.h"

namespace fxc {

// The tuning data of one tuning function object.
struct TuningData {
  std::vector<IDispatch*> points;  // held references, in the order added
  LONG interval = 10;              // tenths of a second
  bool hasTriggerText = false;
  std::string triggerText;
  SHORT option = 0;
  SHORT state = 0;  // 0 idle, 1 direct tuning on, 2 event tuning armed, 3 stream running
  // Nonzero: a direct run stays on (state 1) and points may change meanwhile.
  SHORT directMode = 0;
  // The running stream.
  std::vector<std::string> streamValues;
  std::size_t streamPosition = 0;
  IDispatch* streamPoint = nullptr;  // held
  // The default trigger's event points that a run switched off, to be
  // switched on again.
  std::vector<ULONG> switchedOff;
};

// The module's point check: (point, mode, re-check request) → error number.
using TuningPointCheck = std::function<LONG(IDispatch* point, LONG mode, bool recheck)>;

// A point of a 32-bit value that carries it (a handle-table token).
IDispatch* TuningPointOf(ULONG token);

void NotifyTuningChange(const Partners& partners, ULONG number, IDispatch* point);
void ClearTuningPoints(TuningData& data);
std::vector<IDispatch*> CollectTuningPointsInUse(const TuningData& data);
bool InUse(const TuningData& data, IDispatch* point);
// The event points of the default trigger's kind: the event command
// object's event points that are set on the target with that trigger
// (sequence level).
bool IsTuningTriggerEvent(const Partners& partners, LONG trigger, ULONG number);
bool HoldsTuningTriggerEvents(const Partners& partners, LONG trigger);
// Switches each of them off, in the event list's order, keeping them in the
// data in place of those kept before; the first failure ends the walk and
// is the answer.
HRESULT SwitchOffTuningTriggerEvents(const Partners& partners, LONG trigger, TuningData& data);
// Switches the kept ones on again.
void SwitchOnTuningTriggerEvents(const Partners& partners, TuningData& data);
// Checks the text with the point and stores it (259 when refused: the
// value text is cleared), else 0.
LONG CheckAndStoreValue(IDispatch* point, const std::string& text);

HRESULT GetTriggerText(const TuningData& data, BSTR* text);
HRESULT GetTuningInfoList(const TuningData& data, VARIANT* list);
HRESULT AddTuningInfo(const Partners& partners, TuningData& data, IDispatch* point, SHORT* error,
                      const TuningPointCheck& check);
// applyValue: the new setting's value text checked, stored and, where the
// run asks, written; its result number.
HRESULT ReplaceTuningInfo(const Partners& partners, TuningData& data, IDispatch* point, IDispatch* setting,
                          SHORT* error, const std::function<LONG(IDispatch*, const std::string&)>& applyValue);
HRESULT UpdateTuningInfo(const Partners& partners, TuningData& data, IDispatch* point, LONG mode, SHORT* error,
                         const TuningPointCheck& check);
// The stream values of a trigger text; the error number (0, 266 or 267).
LONG SplitTriggerText(const std::string& text, std::vector<std::string>& values);
HRESULT SetTrigger(const Partners& partners, TuningData& data, LONG interval, const std::string& text, LONG option,
                   SHORT* error);
// Starts the stream; startTimer(milliseconds) answers false when no timer could be had.
HRESULT StartTuningStream(const Partners& partners, TuningData& data, SHORT* error,
                          const std::function<bool(UINT)>& startTimer);
HRESULT StopEventTuning(const Partners& partners, TuningData& data, LONG trigger, SHORT* error);
// StartStopTuning's event (2) and stream (3) types: a start from state 0,
// a stop of the same run, else 0x8004FF00.
HRESULT StartStopEventOrStream(const Partners& partners, TuningData& data, LONG type, LONG trigger, SHORT* error,
                               const std::function<HRESULT(SHORT*)>& startEvent,
                               const std::function<bool(UINT)>& startTimer, const std::function<void()>& stopStream);
// startEvent: the module's start of event tuning (error out).
void RecheckTuningPoints(const Partners& partners, TuningData& data, bool all, LONG trigger,
                         const std::function<HRESULT(SHORT*)>& startEvent);
HRESULT LoadTuningPoints(const Partners& partners, TuningData& data);
HRESULT SaveTuningPoints(const Partners& partners, const TuningData& data);
HRESULT TerminateTuning(TuningData& data);
// One tick of the running stream: writes the value at the position (none
// for an empty value), then command `after` when it is not 0.  False when
// the stream has ended (past its last value without repeat, or no values).
bool StreamStep(TuningData& data, LONG after);
// Ends the stream once its timer is gone: releases its point; a stream
// run's state becomes 0.
void EndStream(TuningData& data);
// The data of a new connection: no points (released, nothing written), no
// run, interval 10, no stream text, option 0.
void ResetTuningData(TuningData& data);

// The profile's "Stream" text: the interval in seconds with one decimal, a
// comma and the repeat flag; read back whatever the process locale.
std::string FormatStreamText(LONG interval, LONG repeat);
// Malformed fields read as 0.
void ReadStreamText(const std::string& text, LONG* interval, SHORT* repeat);
// The event numbers a notification's VARIANT carries (one VT_UI4, 0 for
// none, or an array of them).
std::vector<ULONG> EventNumbersOf(const VARIANT& value);

}  // namespace fxc
