<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <!-- The shelf window: header, list headings, empty-list texts and buttons. -->
    <message id="ShelfTitle">
        <source>Shelf</source>
        <translation>Shelf</translation>
    </message>
    <message id="ShelfSearchPlaceholder">
        <source>Search the catalogue by title or author</source>
        <translation>Search the catalogue by title or author</translation>
    </message>
    <message id="ShelfMenu">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="ShelfHeading">
        <source>On the shelf</source>
        <translation>On the shelf</translation>
    </message>
    <message id="ShelfHeadingCount">
        <source>On the shelf (%1)</source>
        <translation>On the shelf (%1)</translation>
    </message>
    <message id="ShelfEmpty">
        <source>Your shelf is empty.
Search the catalogue above and open a book to put it on the shelf.</source>
        <translation>Your shelf is empty.
Search the catalogue above and open a book to put it on the shelf.</translation>
    </message>
    <message id="ShelfHeadingHeld">
        <source>On the shelf (waiting for the data file)</source>
        <translation>On the shelf (waiting for the data file)</translation>
    </message>
    <message id="ShelfHeld">
        <source>Your books cannot be read yet: another program is using the data file.
They show here once it is free.</source>
        <translation>Your books cannot be read yet: another program is using the data file.
They show here once it is free.</translation>
    </message>
    <message id="ShelfHeadingUnread">
        <source>On the shelf (the data file could not be read)</source>
        <translation>On the shelf (the data file could not be read)</translation>
    </message>
    <message id="ShelfUnread">
        <source>Your shelf could not be read from the data file.</source>
        <translation>Your shelf could not be read from the data file.</translation>
    </message>
    <message id="ShelfSearchingFor">
        <source>Searching for %1</source>
        <translation>Searching for %1</translation>
    </message>
    <message id="ShelfResultsFor">
        <source>Results for %1 (%2)</source>
        <translation>Results for %1 (%2)</translation>
    </message>
    <message id="ShelfSearching">
        <source>Searching…</source>
        <translation>Searching…</translation>
    </message>
    <message id="ShelfNoResults">
        <source>No books found for %1.</source>
        <translation>No books found for %1.</translation>
    </message>
    <message id="ShelfSearchFailedFor">
        <source>Search for %1 failed</source>
        <translation>Search for %1 failed</translation>
    </message>
    <message id="ShelfSearchFailed">
        <source>The search failed. Check the connection and press Return to try again.</source>
        <translation>The search failed. Check the connection and press Return to try again.</translation>
    </message>
    <message id="ShelfBackToShelf">
        <source>Back to Shelf</source>
        <translation>Back to Shelf</translation>
    </message>
    <message id="ShelfRemoveFromShelf">
        <source>Remove from Shelf</source>
        <translation>Remove from Shelf</translation>
    </message>
    <message id="ShelfAddToShelfAndRead">
        <source>Add to Shelf and Read</source>
        <translation>Add to Shelf and Read</translation>
    </message>
    <message id="ShelfRead">
        <source>Read</source>
        <translation>Read</translation>
    </message>
</context>
</TS>
