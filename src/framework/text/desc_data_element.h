#pragma once
// Data elements of the description language: a single element holds one token's text, a list
// element holds further elements and owns them.
#include <string>
#include <vector>

namespace Wren {

class DataElement {
public:
    DataElement() = default;
    virtual ~DataElement();
    // A new deep copy, owned by the caller.
    virtual DataElement* Duplicate() const = 0;

    bool mIsList = false;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

class SingleDataElementW : public DataElement {
public:
    SingleDataElementW();
    explicit SingleDataElementW(const std::wstring& text);
    SingleDataElementW(const SingleDataElementW& other);
    SingleDataElementW& operator=(const SingleDataElementW& other) = default;
    ~SingleDataElementW() override;
    DataElement* Duplicate() const override;

    std::wstring mValue;
};

class ListDataElement : public DataElement {
public:
    ListDataElement();
    ListDataElement(const ListDataElement& other);
    // Deletes every own element, then copies the other's elements deeply, in order.
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override;

    // Deletes every element and empties the list.
    void Clear();

    std::vector<DataElement*> mElements; // owned
};

} // namespace Wren
