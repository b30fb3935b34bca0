<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="structures" tilewidth="32" tileheight="32" tilecount="48" columns="16">
 <image source="../tiles/structures.png" width="512" height="96"/>
</tileset>
