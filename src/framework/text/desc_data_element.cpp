/*
 * Implements copying and ownership for the description language's element tree: a single element
 * carries one text, and a list element owns its children through raw pointers. Duplicate is the
 * virtual deep copy that list copying, list assignment and the parser use to clone a node of
 * either kind. Clear is where children are deleted. Each constructor sets mIsList, which tells
 * readers which static_cast applies.
 */
#include "framework/text/desc_data_element.h"

namespace Wren {

DataElement::~DataElement() = default;

SingleDataElementW::SingleDataElementW() { mIsList = false; }

SingleDataElementW::SingleDataElementW(const std::wstring& text) : mValue(text) { mIsList = false; }

SingleDataElementW::SingleDataElementW(const SingleDataElementW& other) : DataElement(other), mValue(other.mValue) {}

SingleDataElementW::~SingleDataElementW() = default;

DataElement* SingleDataElementW::Duplicate() const { return new SingleDataElementW(*this); }

ListDataElement::ListDataElement() { mIsList = true; }

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other)
{
    mIsList = true;
    mElements.reserve(other.mElements.size());
    for (const DataElement* e : other.mElements)
        mElements.push_back(e->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    if (this == &other)
        return *this;
    // Clearing first would destroy the source's children before they are copied if the two were
    // the same object, which is why the self-check above returns early.
    Clear();
    for (const DataElement* e : other.mElements)
        mElements.push_back(e->Duplicate());
    return *this;
}

ListDataElement::~ListDataElement() { Clear(); }

DataElement* ListDataElement::Duplicate() const { return new ListDataElement(*this); }

void ListDataElement::Clear()
{
    for (DataElement* e : mElements)
        delete e;
    mElements.clear();
}

} // namespace Wren
