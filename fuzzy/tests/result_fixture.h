#pragma once
// What the result model's tests share: a client in a fresh database and a small eater profile of a few
// nutrients, made by the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "common/fuzzy/esser.h"
#include "fuzzyset/fuzzyset.h"
#include "gui_controls/dialog_driver.h"
#include "result/result_model.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace result_test {

// A definition from its eater-file line ("IS code . switch NORM|LIMIT ref low upper bad").
inline CKDFuzzy& AddDefinition(CKDEsser& esser, const char* line) {
  auto definition = std::make_unique<CKDFuzzy>();
  EXPECT_EQ(0, definition->ParseLine(line)) << line;
  esser.m_definitions.push_back(std::move(definition));
  return *esser.m_definitions.back();
}

inline CKDPresentation Presentation(const char* name, const char* unit, const char* forward, DWORD order,
                                    WORD type = 0) {
  CKDPresentation presentation;
  presentation.SetName(name);
  presentation.SetUnit(unit);
  presentation.SetFormulas(forward, "Y");
  presentation.m_sortKey = order;
  presentation.m_fuzzyMode = type;
  return presentation;
}

// Energy, fat (shifted), vitamin C with three presentations (read out of order), a LIMIT (sodium), a
// definition without presentations (water), protein as an energy share and saturated fatty acids as a
// P/S ratio, both switched off, the sum of fatty acids, and carbohydrates as a ratio without a coupling.
inline std::unique_ptr<CKDEsser> DemonstrationProfile() {
  auto esser = std::make_unique<CKDEsser>();
  AddDefinition(*esser, "IS GJ . 1 NORM 10000 8000 12000 14000");
  AddDefinition(*esser, "IS ZF . 1 NORM 60 50 70 90");
  CKDFuzzy& vc = AddDefinition(*esser, "IS VC . 1 NORM 100 75 1000 2000");
  vc.m_presentations = {Presentation("Vitamin C", "mg", "X", 1),
                        Presentation("Vitamin C je Energie", "mg", "X/XGP:ANA", 3),
                        Presentation("Vitamin C (Tabelle)", "mg", "X", 2, 1)};
  AddDefinition(*esser, "IS MNA . 1 LIMIT 2000 1500 0 0");
  CKDFuzzy& water = AddDefinition(*esser, "IS ZW . 1 NORM 2000 1500 3000 4000");
  water.m_noPresentations = 1;
  CKDFuzzy& protein = AddDefinition(*esser, "IS ZE . 0 NORM 60 50 80 100");
  protein.m_presentations = {Presentation("Eiweiss-Anteil", "%", "ZE:RAO", 1)};
  CKDFuzzy& saturated = AddDefinition(*esser, "IS F2S . 0 NORM 10 8 12 15");
  saturated.m_presentations = {Presentation("gesättigte FS", "%", "F2S:RAO", 1)};
  AddDefinition(*esser, "IS FUPS . 1 NORM 50 40 60 80");
  CKDFuzzy& lonely = AddDefinition(*esser, "IS ZK . 0 NORM 250 200 300 400");
  lonely.m_presentations = {Presentation("Kohlenhydrat-Anteil", "%", "ZK:RAO", 1)};
  esser->AddCoupling("ZE", "GJ");
  esser->AddCoupling("F2S", "FUPS");
  esser->m_shifts.emplace_back("ZF", "ZF:REF+5");
  return esser;
}

// The rating of an amount under a curve, as the fuzzy-set library gives it.
inline double RatingOf(LONG kind, double ref, double low, double upper, double bad, double amount) {
  FUZZYSET_SelectIndex(0);
  FUZZYSET_SetParameters(kind, ref, low, upper, bad, 0);
  return FUZZYSET_GetValueAt(amount);
}

class ResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    key_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key_, 1));
    esser_ = DemonstrationProfile();
  }
  void TearDown() override {
    model_.reset();
    KTSetIniInteger(10061, 0);
    BrunokShutdown();
    KLBDEExit();
    EXPECT_TRUE(sink_.unexpected().empty()) << sink_.unexpected().front();
  }

  CKDDisplayAnalysisOptimization& Model(LONG mode = kAnalysisMode) {
    model_ = std::make_unique<CKDDisplayAnalysisOptimization>(mode, key_);
    model_->SetEsser(esser_.get());
    return *model_;
  }
  const CKDResultRow* Row(const char* code, int presentation = 0) const {
    for (const auto& row : model_->rows())
      if (row->definition.m_code == code && row->presentation == presentation) return row.get();
    return nullptr;
  }

  CFK key_;
  std::unique_ptr<CKDEsser> esser_;
  std::unique_ptr<CKDDisplayAnalysisOptimization> model_;
  gui::DialogDriver sink_;
  win::ScopedInteractionSink scoped_{sink_};
};

}  // namespace result_test
