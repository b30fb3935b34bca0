<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="miaojiang_wild" tilewidth="128" tileheight="160" spacing="0" margin="0" tilecount="8" columns="8">
 <image source="../tiles/miaojiang_wild.png" width="1024" height="160"/>
</tileset>
