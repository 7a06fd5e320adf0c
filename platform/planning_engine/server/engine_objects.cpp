// The stand-in's objects, their kinds, the entry that makes them by ProgID and the recording.
#include "engine_objects.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "framework/host_path.h"
#include "planning_engine/planning_engine.h"

namespace planning_engine {

// Each kind lists its properties by dispatch id, the one type a put accepts and a name, then
// whether hosts are barred from putting, what it holds and the kind of its elements. Invoke works
// from these entries alone. Kinds are compared by address, so a copy of one would not be accepted
// as the same kind.
const Kind kFoodNutrient{"FoodNutrient", {{1, VT_BSTR, "Code"}, {2, VT_R4, "Value"}}, false, Holds::nothing, nullptr};
// Kinds that take added elements use id 2 for the adding, which Invoke tests before the
// properties. Their own properties therefore start at 5; one with id 2 could not be reached.
const Kind kFood{"Food", {{5, VT_BSTR, "Name"}}, false, Holds::added, &kFoodNutrient};
const Kind kNutrient{"Nutrient", {{1, VT_BSTR, "Code"}, {2, VT_BSTR, "Unit"}}, false, Holds::nothing, nullptr};
const Kind kFuzzySet{"FuzzySet",
                     {{1, VT_BSTR, "Code"},
                      {2, VT_BSTR, "Kind"},
                      {3, VT_BOOL, "Active"},
                      {4, VT_R4, "Ref"},
                      {5, VT_R4, "Low"},
                      {6, VT_R4, "Upper"},
                      {7, VT_R4, "Bad"},
                      {8, VT_R4, "NullValue"}},
                     false,
                     Holds::nothing,
                     nullptr};
const Kind kCoupling{"FSCoupling", {{1, VT_BSTR, "Code1"}, {2, VT_BSTR, "Code2"}}, false, Holds::nothing, nullptr};
const Kind kQuantity{"FoodQuantity",
                     {{1, VT_BSTR, "Name"},
                      {2, VT_R4, "Quantity1"},
                      {3, VT_R4, "Quantity2"},
                      {4, VT_R4, "Quantity3"},
                      {5, VT_R4, "Quantity4"},
                      {6, VT_R4, "Quantity5"}},
                     false,
                     Holds::nothing,
                     nullptr};
const Kind kClusterFood{"ClusterFood", {{5, VT_BSTR, "Name"}, {6, VT_R4, "Value"}}, false, Holds::added, &kQuantity};
const Kind kCluster{"Cluster", {{5, VT_BSTR, "Name"}, {6, VT_I2, "Number"}}, false, Holds::added, &kClusterFood};
const Kind kClass{"Class",
                  {{5, VT_BSTR, "Name"}, {6, VT_I2, "Number1"}, {7, VT_I2, "Number2"}},
                  false,
                  Holds::added,
                  &kCluster};
const Kind kNutrients{"Nutrients", {}, false, Holds::collection, &kNutrient};
const Kind kFuzzySets{"FuzzySets", {}, false, Holds::collection, &kFuzzySet};
const Kind kCouplings{"Couplings", {}, false, Holds::collection, &kCoupling};
// The fourth collection of the engine takes nothing: no host fills it.
const Kind kUnused{"Collection4", {}, false, Holds::collection, nullptr};
const Kind kFoods{"Foods", {}, false, Holds::collection, &kFood};
const Kind kClasses{"Classes", {}, false, Holds::collection, &kClass};
const Kind kResultFood{"ResultFood",
                       {{1, VT_BSTR, "Text1"}, {2, VT_BSTR, "Text2"}, {3, VT_R4, "Value3"}},
                       true,
                       Holds::nothing,
                       nullptr};
// In a result list ids 0 and 1 are the element and the count, so its properties start at 3.
const Kind kResultCluster{"ResultCluster",
                          {{3, VT_BSTR, "Name"}, {4, VT_I2, "Number"}},
                          true,
                          Holds::results,
                          &kResultFood};
const Kind kResultClass{"ResultClass",
                        {{3, VT_BSTR, "Name"}, {4, VT_R4, "Value4"}, {5, VT_R4, "Value5"}},
                        true,
                        Holds::results,
                        &kResultCluster};
const Kind kResultNutrient{"ResultNutrient",
                           {{1, VT_BSTR, "Code"}, {2, VT_R4, "Value2"}, {3, VT_R4, "Value3"}},
                           true,
                           Holds::nothing,
                           nullptr};
const Kind kResultClasses{"ResultClasses", {}, true, Holds::results, &kResultClass};
const Kind kResultNutrients{"ResultNutrients", {}, true, Holds::results, &kResultNutrient};

namespace {

// Guards the path and the file behind it. As a static inside a function it is built on first use,
// whichever caller comes first.
std::mutex& RecordingMutex() {
  static std::mutex mutex;
  return mutex;
}

// An empty path means that recording is off. Hold RecordingMutex while using the reference.
std::string& RecordingPath() {
  static std::string path;
  return path;
}

const char* TypeName(VARTYPE type) {
  switch (type) {
    case VT_I2:
      return "I2";
    case VT_I4:
      return "I4";
    case VT_R4:
      return "R4";
    case VT_BSTR:
      return "BSTR";
    case VT_DISPATCH:
      return "DISPATCH";
    case VT_BOOL:
      return "BOOL";
    default:
      return "EMPTY";
  }
}

// The order decides for combined flags: a call marked both as method and as get is recorded as
// "get".
const char* FlagsName(WORD flags) {
  if (flags & DISPATCH_PROPERTYPUT) return "put";
  if (flags & DISPATCH_PROPERTYGET) return "get";
  return "method";
}

// Sets the text where the caller wants one and returns the code, so a refusal fits in one return
// statement.
SCODE Refuse(std::string* description, const char* why, SCODE code = DISP_E_EXCEPTION) {
  if (description) *description = why;
  return code;
}

}  // namespace

// Putting the Code of a Nutrient gives the line "Nutrient 1 put BSTR". The file is opened and
// closed for each call, so finished calls can be read while the host still runs. The lock covers
// the writing too and keeps lines of several threads whole. If the file cannot be opened, the line
// is dropped and the call goes on.
void Record(const char* object, DISPID id, WORD flags, const std::vector<VARIANT>& arguments) {
  const std::lock_guard guard(RecordingMutex());
  if (RecordingPath().empty()) return;
  std::string line = std::string(object) + " " + std::to_string(id) + " " + FlagsName(flags);
  for (const VARIANT& argument : arguments) line += std::string(" ") + TypeName(argument.vt);
  line += "\n";
  if (std::FILE* file = std::fopen(RecordingPath().c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

Node::~Node() { Clear(); }

// Gives back the one reference taken for each element when it was added; an element that a host
// still holds lives on.
void Node::Clear() {
  for (Node* element : elements_) element->Release();
  elements_.clear();
}

const Property* Node::PropertyOf(DISPID id) const {
  for (const Property& property : kind_.properties)
    if (property.id == id) return &property;
  return nullptr;
}

// Gives an empty string for a value that was not set. It does not look at the type, so ask for
// text properties only.
std::string Node::Text(DISPID id) const {
  const auto found = values_.find(id);
  return found == values_.end() ? std::string() : found->second.bstrVal;
}

// Turns whole numbers and truth values into a float, with 0 for a value that was not set. A float
// is exact for whole numbers up to 16777216.
float Node::Number(DISPID id) const {
  const auto found = values_.find(id);
  if (found == values_.end()) return 0;
  switch (found->second.vt) {
    case VT_I2:
      return found->second.iVal;
    case VT_I4:
      return static_cast<float>(found->second.lVal);
    case VT_BOOL:
      return found->second.boolVal ? 1.0f : 0.0f;
    default:
      return found->second.fltVal;
  }
}

// The three setters store directly, past the checks in Invoke. That lets the server fill kinds
// that are read-only for hosts, but the caller must match the declared type: a VT_I2 property
// needs SetShort, since a get hands out the value as stored.
void Node::SetText(DISPID id, const std::string& text) {
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = text;
  values_[id] = value;
}

void Node::SetNumber(DISPID id, float number) {
  VARIANT value;
  value.vt = VT_R4;
  value.fltVal = number;
  values_[id] = value;
}

void Node::SetShort(DISPID id, SHORT number) {
  VARIANT value;
  value.vt = VT_I2;
  value.iVal = number;
  values_[id] = value;
}

SCODE Node::Invoke(DISPID id, WORD flags, const std::vector<VARIANT>& arguments, VARIANT* result,
                   std::string* description) {
  // Recorded before any check, so refused calls appear in the file as well.
  Record(kind_.name, id, flags, arguments);
  // The list ids are tested before the properties, and what a kind holds decides which of them
  // apply. The same id can thus be an operation in one kind and a property in another, as id 4 is
  // for collections and result clusters.
  const bool holds_list = kind_.holds == Holds::collection || kind_.holds == Holds::results;
  if (holds_list && id == 0) {
    if (arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    // The index counts from 0 and must come as VT_I2; a VT_I4 is refused rather than converted.
    if (arguments[0].vt != VT_I2) return Refuse(description, "Index nicht VT_I2", DISP_E_TYPEMISMATCH);
    const SHORT index = arguments[0].iVal;
    // An index without an element answers with an empty variant, not with a failure.
    if (index >= 0 && static_cast<std::size_t>(index) < elements_.size()) {
      result->vt = VT_DISPATCH;
      result->pdispVal = elements_[static_cast<std::size_t>(index)];
      // The caller gets a reference of its own to release; without this its release would use up
      // the one the list holds.
      result->pdispVal->AddRef();
    }
    return S_OK;
  }
  if (holds_list && id == 1) {
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I4;
    result->lVal = static_cast<LONG>(elements_.size());
    return S_OK;
  }
  if ((kind_.holds == Holds::collection || kind_.holds == Holds::added) && id == 2) {
    if (arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    // The cast gives null for an object that is not one of this server's nodes, which is then
    // refused like a node of the wrong kind.
    Node* element = arguments[0].vt == VT_DISPATCH ? dynamic_cast<Node*>(arguments[0].pdispVal) : nullptr;
    if (!element || !kind_.element || &element->kind() != kind_.element)
      return Refuse(description, "Objekt dieser Art nicht aufnehmbar", DISP_E_TYPEMISMATCH);
    // The list keeps its own reference, so the host may release the element right after adding it.
    // An element added twice is listed twice and holds two references.
    element->AddRef();
    elements_.push_back(element);
    return S_OK;
  }
  if (kind_.holds == Holds::collection && id == 4) {
    Clear();
    return S_OK;
  }
  const Property* property = PropertyOf(id);
  if (!property) return DISP_E_MEMBERNOTFOUND;
  if (flags & DISPATCH_PROPERTYPUT) {
    if (kind_.read_only) return DISP_E_MEMBERNOTFOUND;
    if (arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    // No conversion takes place: a VT_I2 put to a VT_R4 property is refused, with the property's
    // name as the description.
    if (arguments[0].vt != property->type) return Refuse(description, property->name, DISP_E_TYPEMISMATCH);
    values_[id] = arguments[0];
    return S_OK;
  }
  // A property that was not put yet still answers with its declared type, so a host can rely on
  // the type of what it reads.
  const auto found = values_.find(id);
  if (found != values_.end()) {
    *result = found->second;
  } else {
    result->vt = property->type;
  }
  return S_OK;
}

}  // namespace planning_engine

extern "C" __attribute__((visibility("default"))) IDispatch* AutomationCreateObject(const char* prog_id) {
  using namespace planning_engine;
  // The engine is missing here because NewEngine makes it. Collections and result kinds have no
  // ProgID; a host cannot create them by name.
  static const std::map<std::string, const Kind*> kKinds = {
      {"Trevan.Nutrient.1", &kNutrient},         {"Trevan.FuzzySet.1", &kFuzzySet},
      {"Trevan.FSCoupling.1", &kCoupling},       {"Trevan.Food.1", &kFood},
      {"Trevan.FoodNutrient.1", &kFoodNutrient}, {"Trevan.Class.1", &kClass},
      {"Trevan.Cluster.1", &kCluster},           {"Trevan.ClusterFood.1", &kClusterFood},
      {"Trevan.FoodQuantity.1", &kQuantity}};
  // A null or unknown ProgID gives null, and so does an exception during lookup or creation, which
  // must not cross the C interface.
  try {
    if (!prog_id) return nullptr;
    if (std::strcmp(prog_id, kProgIds[0]) == 0) return NewEngine();
    const auto found = kKinds.find(prog_id);
    return found == kKinds.end() ? nullptr : new Node(*found->second);
  } catch (...) {
    return nullptr;
  }
}

// Takes the same lock as Record, so the path cannot change in the middle of a line. Lines are
// appended, so switching on does not empty a file that already exists.
extern "C" __attribute__((visibility("default"))) void PlanningEngineRecord(const char* path) {
  const std::lock_guard guard(planning_engine::RecordingMutex());
  planning_engine::RecordingPath() = path ? framework::HostPath(path) : std::string();
}
