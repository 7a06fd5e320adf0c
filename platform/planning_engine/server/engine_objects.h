#pragma once
// The stand-in's objects: one kind of object per ProgID or result, each a set of typed properties by
// dispatch id and, for the kinds that hold others, a list of elements of one kind.

#include <map>
#include <string>
#include <vector>

#include "automation/dispatch.h"

namespace planning_engine {

struct Property {
  DISPID id;
  VARTYPE type;
  const char* name;
};

// How a kind holds elements: not at all; Add (DISPID 2) alone; a collection (Item 0, Count 1, Add 2,
// Clear 4); read-only elements (Item 0, Count 1) of a result.
enum class Holds { nothing, added, collection, results };

struct Kind {
  const char* name;
  std::vector<Property> properties;
  bool read_only;  // the results: gets only, the engine sets them
  Holds holds;
  const Kind* element;  // the kind Add takes; null: Add takes nothing
};

class Node : public CDispatchObject {
 public:
  explicit Node(const Kind& kind) : kind_(kind) {}
  ~Node() override;
  SCODE Invoke(DISPID id, WORD flags, const std::vector<VARIANT>& arguments, VARIANT* result,
               std::string* description) override;

  const Kind& kind() const { return kind_; }
  std::string Text(DISPID id) const;
  float Number(DISPID id) const;
  const std::vector<Node*>& Elements() const { return elements_; }
  void Set(DISPID id, const VARIANT& value) { values_[id] = value; }
  void SetText(DISPID id, const std::string& text);
  void SetNumber(DISPID id, float value);
  void SetShort(DISPID id, SHORT value);
  // Takes the new node's one reference.
  void Append(Node* element) { elements_.push_back(element); }
  void Clear();

 private:
  const Property* PropertyOf(DISPID id) const;

  const Kind& kind_;
  std::map<DISPID, VARIANT> values_;
  std::vector<Node*> elements_;
};

extern const Kind kNutrient, kFuzzySet, kCoupling, kFood, kFoodNutrient, kClass, kCluster, kClusterFood,
    kQuantity, kNutrients, kFuzzySets, kCouplings, kUnused, kFoods, kClasses, kResultClass, kResultCluster,
    kResultFood, kResultNutrient, kResultClasses, kResultNutrients;

// One line of the recording, when it is on.
void Record(const char* object, DISPID id, WORD flags, const std::vector<VARIANT>& arguments);

// The engine object (engine_run.cpp).
IDispatch* NewEngine();

}  // namespace planning_engine
