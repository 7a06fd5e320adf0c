/*
 * Declares record classes whose public members hold the column values of the row the cursor stands
 * on, so callers position the cursor and then work on the members. Recipes and ingredients inherit
 * their key columns from CFKTableRec, while groups and pictures declare their own.
 */
#pragma once
// The user's providers (PROVIDER.DB), recipe groups (REZ_GRP.DB), recipes (REZ_REZ.DB), their
// ingredients (REZ_ZUT.DB) and pictures (GRAFIK.DB).

#include "common/arrays/chunk_buffer.h"
#include "records/table_rec.h"

class CFK;

class CProviderRec : public CTableRec {
 public:
  explicit CProviderRec(BOOL writable = 0);
  CString FKType, FKProvider, ProviderName;
};

class CRezGrpRec : public CTableRec {
 public:
  explicit CRezGrpRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Gruppe, GroupName, Mark;
  SHORT Wert7 = 0;
};

class CRezRezRec : public CFKTableRec {
 public:
  explicit CRezRezRec(BOOL writable = 0);
  // CFKTableRec leaves GetFields pure, so without this override the class could not be
  // instantiated.
  BOOL GetFields() override { return CTableRec::GetFields(); }
  void SetKey(const CFK& key);
  CString RecipeName;
  double PortionAmount = 0, TotalAmount = 0;
  SHORT Wert9 = 0;
  CString Text10;
  CString Preparation;
  CString Mark1, Mark2;
  SHORT IngredientCount = 0;
};

class CRezZutRec : public CFKTableRec {
 public:
  explicit CRezZutRec(BOOL writable = 0);
  BOOL GetFields() override { return CTableRec::GetFields(); }
  void SetFoodKey(const CFK& key);
  SHORT Sequence = 0;
  // The key inherited from CFKTableRec names the recipe the row belongs to; IngredientsOfRecipe
  // sets its range on that one.
  CString ZFKType, ZFKProvider, ZArt, ZGruppe, ZIdent;  // the ingredient's key
  double Amount = 0;
  BOOL m_blank_amount = 0;
  CString Text14;
  double Wert15 = 0, Wert16 = 0;
  BOOL m_wert16_blank = 1;
  LONG SvlNumber = 0, NameNumber = 0;

 protected:
  void BeforeRead() override;
};

class CGrafikRec : public CTableRec {
 public:
  explicit CGrafikRec(BOOL writable = 0);
  BOOL FindByKey(const CFK& key);
  CString FKType, FKProvider, Art, Gruppe, Ident;
  CChunkBuffer Picture;
};
