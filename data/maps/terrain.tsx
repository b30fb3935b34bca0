<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="terrain" tilewidth="32" tileheight="32" tilecount="160" columns="16">
 <image source="../tiles/terrain.png" width="512" height="320"/>
</tileset>
