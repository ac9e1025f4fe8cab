/*
 * Wraps one bitmap in a minimal reference-counted data object so that a rich-edit control can take
 * it as a static OLE picture. InsertPicture creates the object and gives it the bitmap. It then
 * builds a client site and an in-memory storage and lets OleCreateStaticFromData copy the bitmap
 * out through GetData. The resulting object is inserted at the selection, and every interface
 * taken along the way is released.
 */
#include "framework/chat/bitmap_data_object.h"

namespace {

template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  // The pointer is cleared, so a second release of the same variable does nothing.
  p = nullptr;
}

}  // namespace

CBitmapDataObject::~CBitmapDataObject() {
  // The held medium is freed only when the last SetData took ownership; SetPicture always passes
  // TRUE, so the bitmap is deleted here.
  if (release_) ReleaseStgMedium(&medium_);
}

STDMETHODIMP CBitmapDataObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CBitmapDataObject::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) CBitmapDataObject::Release() {
  if (--references_ == 0) {
    // The count starts at 0, so the QueryInterface in InsertPicture brings it to 1, and releasing
    // `data` there destroys the object unless another holder added a reference.
    delete this;
    return 0;
  }
  return references_;
}

STDMETHODIMP CBitmapDataObject::GetData(FORMATETC*, STGMEDIUM* medium) {
  if (!medium) return E_POINTER;
  // Each caller gets its own duplicate, so the held bitmap stays valid until destruction; the
  // requested format is ignored.
  HANDLE copy = OleDuplicateData(medium_.hBitmap, CF_BITMAP, 0);
  if (!copy) return E_HANDLE;
  medium->tymed = TYMED_GDI;
  medium->hBitmap = static_cast<HBITMAP>(copy);
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

STDMETHODIMP CBitmapDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_POINTER;
  // An earlier owned medium is freed before the new one replaces it.
  if (release_) ReleaseStgMedium(&medium_);
  format_ = *format;
  medium_ = *medium;
  release_ = release;
  return S_OK;
}

void CBitmapDataObject::SetPicture(HBITMAP bitmap) {
  STGMEDIUM medium = {};
  medium.tymed = TYMED_GDI;
  medium.hBitmap = bitmap;
  medium.pUnkForRelease = nullptr;
  FORMATETC format = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  SetData(&format, &medium, TRUE);
}

IOleObject* CBitmapDataObject::CreateStaticObject(IOleClientSite* site, IStorage* storage, HRESULT* result) {
  IOleObject* object = nullptr;
  *result = OleCreateStaticFromData(this, IID_IOleObject, OLERENDER_FORMAT, &format_, site, storage,
                                    reinterpret_cast<void**>(&object));
  return SUCCEEDED(*result) ? object : nullptr;
}

HRESULT CBitmapDataObject::InsertPicture(IRichEditOle* ole, HBITMAP bitmap) {
  CBitmapDataObject* self = new CBitmapDataObject;
  IDataObject* data = nullptr;
  self->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
  self->SetPicture(bitmap);  // owned by the data object from here on
  IOleClientSite* site = nullptr;
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  IOleObject* object = nullptr;
  HRESULT hr = ole->GetClientSite(&site);
  // Each step runs only if the one before succeeded, so hr carries the first failure out.
  if (SUCCEEDED(hr)) hr = CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
  if (SUCCEEDED(hr))
    hr = StgCreateDocfileOnILockBytes(bytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, &storage);
  if (SUCCEEDED(hr)) object = self->CreateStaticObject(site, storage, &hr);
  if (object) {
    OleSetContainedObject(object, TRUE);
    REOBJECT reobject = {};
    reobject.cbStruct = sizeof reobject;
    object->GetUserClassID(&reobject.clsid);
    reobject.cp = REO_CP_SELECTION;
    reobject.dvaspect = DVASPECT_CONTENT;
    reobject.poleobj = object;
    reobject.polesite = site;
    reobject.pstg = storage;
    hr = ole->InsertObject(&reobject);
  }
  SafeRelease(object);
  SafeRelease(site);
  SafeRelease(storage);
  SafeRelease(bytes);
  SafeRelease(data);
  return hr;
}
