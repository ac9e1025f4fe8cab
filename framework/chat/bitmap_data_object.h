// A face picture as an OLE object in a rich-edit control: a minimal data object that holds
// one bitmap and lends it to OleCreateStaticFromData, which makes the static object that
// the control keeps (with its own copy of the bitmap).
#pragma once
#include <windows.h>
#include <ole2.h>
#include <richedit.h>
#include <richole.h>

class CBitmapDataObject : public IDataObject {
 public:
  // Inserts the bitmap at the control's selection; the bitmap belongs to the call from then
  // on (deleted whether or not the insertion succeeds). S_OK, or the failing step's code.
  static HRESULT InsertPicture(IRichEditOle* ole, HBITMAP bitmap);

  void SetPicture(HBITMAP bitmap);
  // The static object made from this data; null with the result code on failure.
  IOleObject* CreateStaticObject(IOleClientSite* site, IStorage* storage, HRESULT* result);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IDataObject
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  CBitmapDataObject() = default;
  virtual ~CBitmapDataObject();
  ULONG references_ = 0;
  BOOL release_ = FALSE;
  STGMEDIUM medium_ = {};
  FORMATETC format_ = {};
};
